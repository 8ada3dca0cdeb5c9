// A battle's physics step: the fighter and nine enemies from the shipped templates on a floor,
// brawling, with every controller and the per-frame and per-step logic the entry component
// runs (the player and enemy managers, the views, punches, hits on the bus), one 0.02 s frame
// of one step per iteration. Next to it bare Bullet: BM_BattleStepRawBullet steps the same
// world through the battle's own recorded motion (the like-for-like cost of Bullet's work, to
// hold BattleStep's against), BM_BattleStepRawBulletStanding the same bodies left to lie still
// without their controllers. The fighter cannot be hurt and the enemies have health to spare,
// so the brawl goes on however many iterations the benchmark takes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/battle_replay.h"
#include "bench/bullet_counters.h"
#include "bench/tick_hooks.h"
#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "game/battle/battle_mgr.h"
#include "game/core/send.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/projectile/bullet_mgr.h"
#include "game/root/preload.h"

// Under callgrind (--collect-atstart=no) only the measured loops are counted, not the set-up.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FF_COUNT_FROM_HERE() CALLGRIND_TOGGLE_COLLECT
#define FF_COUNT_TO_HERE() CALLGRIND_TOGGLE_COLLECT
#else
#define FF_COUNT_FROM_HERE()
#define FF_COUNT_TO_HERE()
#endif

namespace {

constexpr int kEnemies = 9;

// The entry component's calls during a running battle.
class BattleDriver : public engine::Component {
public:
    void Update() override {
        game::PlayerMgr::Instance().Update();
        game::EnemyMgr::Instance().Update();
        game::BulletMgr::Instance().Update();
    }
    void FixedUpdate() override {
        if (game::PlayerItemView* v = game::PlayerMgr::Instance().ItemView()) v->FixedUpdate();
        game::EnemyMgr::Instance().FixedUpdate();
    }
};

engine::GameObject* Node(const std::string& name, engine::Vec3 at, float yaw = 0) {
    engine::GameObject* o = engine::Scene::Current().CreateObject(name);
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({0, yaw, 0});
    return o;
}

void AddEnemies() {
    game::EnemyMgr& enemies = game::EnemyMgr::Instance();
    enemies.WeaponRoot = &Node("WeaponRoot", {0, 0, 0})->transform();
    engine::GameObject* spawnRoot = Node("SpawnRoot", {0, 0, 0});
    engine::Scene::Current().CreateObject("SpawnPoint_1", &spawnRoot->transform());
    enemies.spawnRoot = &spawnRoot->transform();
    enemies.GetSpawnPoint();
    enemies.InitMsg();
    // Every kind, the cannon on a stationary marker (it fires from the first stroke on), and the
    // shooters' bullets in flight.
    const game::EnemyWeaponType weapons[] = {game::EnemyWeaponType::BaseBall, game::EnemyWeaponType::Plunger,
                                             game::EnemyWeaponType::Gun, game::EnemyWeaponType::CrossBow,
                                             game::EnemyWeaponType::Shield, game::EnemyWeaponType::Cannon,
                                             game::EnemyWeaponType::DoubleAxe};
    game::BulletMgr::Instance().InitMsg();
    enemies.CreateCount = 0;
    for (int i = 0; i < kEnemies; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / kEnemies;  // a ring around the fighter
        engine::GameObject* marker = Node("Enemy_" + std::to_string(i), {4 * std::sin(a), 0, 4 * std::cos(a)}, a * 57.29578f + 180);
        game::EnemyWeaponType weapon = weapons[i % 7];
        game::EnemyItemView* v = enemies.CreateView(weapon, &marker->transform(), weapon != game::EnemyWeaponType::Cannon);
        if (!v) continue;
        v->SetBlood(1 << 24);
        ++enemies.CreateCount;
    }
}

void AddFighter() {
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
    engine::GameObject* spawn = Node("PlayerRoot", {0, 0, 0});
    engine::GameObject* go = engine::Instantiate(*tpl, &spawn->transform());
    game::PlayerMgr& player = game::PlayerMgr::Instance();
    player.itemView = std::make_unique<game::PlayerItemView>();
    player.itemView->Init(go);
    player.itemView->SetData(&spawn->transform());
    player.itemView->SetBlood(game::PlayerMgr::DEFAULT_PLAYER_BLOOD);
    player.itemView->curBonusType = game::BonusType::Invulnerability;
    player.InitMsg();
    game::Send::SendMsg(game::SendType::CreatePlayerComplete);  // the enemies take it as their target
    player.IsPlayerMove = true;                                  // and walk at it
    player.GetATKTarget();
}

// The battle, two seconds in: the enemies have closed in and the brawl is on.
std::unique_ptr<engine::StandardFrame> Battle() {
    engine::Log::SetStderr(false);
    engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
    game::PreloadBattleAssets();  // as the game's start-up does: no clip is decoded mid-fight
    engine::GameObject* floor = Node("Floor", {0, -0.5f, 0});
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    engine::Scene::Current().CreateObject("Launch")->AddComponent<BattleDriver>();
    game::BattleMgr::Instance().state = game::BattleState::Game;
    AddEnemies();
    AddFighter();
    auto loop = std::make_unique<engine::StandardFrame>(engine::Scene::Current());
    for (int i = 0; i < 100; ++i) loop->RunFrame(engine::Time::kFixedDeltaTime);
    return loop;
}

// meanSpeed is the dynamic bodies' at the end: the brawl moves them about 1 m/s; without the
// controllers the same fighters come to stand still, which Bullet steps more cheaply.
void TearDown(benchmark::State& state) {
    state.counters["meanSpeed"] = ffbench::MeanBodySpeed(*engine::Physics::World().NativeWorld());
    state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    ffbench::CountSolverWork(*engine::Physics::World().NativeWorld(), state);
    engine::Singletons::ResetAll();
    engine::Time::Reset();
}

// Times Bullet's own simulation step (from its pre-tick to its tick callback, which is all of
// stepSimulation but the gravity and kinematic set-up), so both benchmarks can say how much of
// their time is Bullet's and how much the rest of the frame's.
class BulletClock {
public:
    explicit BulletClock(btDiscreteDynamicsWorld& world) : hooks_(world, *this, &Begin, &End) {}

    void Report(benchmark::State& state) const {
        double perIteration = state.iterations() ? seconds_ / double(state.iterations()) : 0;
        state.counters["bulletUs"] = perIteration * 1e6;
    }

private:
    static BulletClock& Of(btDynamicsWorld* world) { return ffbench::TickHooks<BulletClock>::Of(world); }
    static void Begin(btDynamicsWorld* world, btScalar) { Of(world).start_ = std::chrono::steady_clock::now(); }
    static void End(btDynamicsWorld* world, btScalar) {
        BulletClock& c = Of(world);
        c.seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start_).count();
    }

    std::chrono::steady_clock::time_point start_;
    double seconds_ = 0;
    ffbench::TickHooks<BulletClock> hooks_;  // last: unhooked before the rest goes
};

// Counts the enemies' blows on the fighter, to show the brawl goes on while it is measured.
struct BlowCounter {
    void On(const game::Args&) { ++count; }
    long count = 0;
};

void BM_BattleStep(benchmark::State& state) {
    auto loop = Battle();
    BlowCounter blows;
    game::Send::RegisterMsg(game::SendType::EnemyATK, game::Listen(&blows, &BlowCounter::On));
    BulletClock clock(*engine::Physics::World().NativeWorld());
    FF_COUNT_FROM_HERE();
    for (auto _ : state) loop->RunFrame(engine::Time::kFixedDeltaTime);
    FF_COUNT_TO_HERE();
    clock.Report(state);
    game::Send::UnregisterMsg(game::SendType::EnemyATK, game::Listen(&blows, &BlowCounter::On));
    state.counters["blowsPerSecond"] = double(blows.count) / (double(state.iterations()) * engine::Time::kFixedDeltaTime);
    int flying = 0;
    for (const auto& b : game::BulletMgr::Instance().bulletList) flying += b->State == game::ItemState::Use ? 1 : 0;
    state.counters["bulletsFlying"] = double(flying);
    TearDown(state);
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

// The battle's bodies with nothing driving them: without their controllers the fighters sink
// to the floor and lie still (a mean speed of a few cm/s), which Bullet steps more cheaply than
// a brawl. Kept to show what the motion itself costs.
void BM_BattleStepRawBulletStanding(benchmark::State& state) {
    auto loop = Battle();
    btDiscreteDynamicsWorld* bullet = engine::Physics::World().NativeWorld();
    const engine::PhysicsSettings& s = engine::Physics::World().settings();
    btScalar h = engine::Time::kFixedDeltaTime / btScalar(s.substeps);
    BulletClock clock(*bullet);
    FF_COUNT_FROM_HERE();
    for (auto _ : state) {
        for (int i = 0; i < s.substeps; ++i) bullet->stepSimulation(h, 0, h);
        benchmark::ClobberMemory();
    }
    FF_COUNT_TO_HERE();
    clock.Report(state);
    TearDown(state);
}
BENCHMARK(BM_BattleStepRawBulletStanding)->Unit(benchmark::kMicrosecond);

constexpr int kReplayFrames = 40;        // the battle keeps its bodies for about 50 frames at a time
constexpr int kMaxRecordedFrames = 2000;

// Bare Bullet doing the battle's own work. The real battle runs (untimed) and its inputs to
// Bullet are recorded at every substep's pre-tick: every object's pose, velocities, held
// forces with gravity, the kinematic moves, and the drives' targets and strengths. Then the
// same world is stepped through those frames again, each substep's inputs put back at its
// pre-tick, and only the stepSimulation calls are timed (the restores taken out); then the
// battle goes on for the next run of frames. Counters: `battle*` are the recorded battle's
// means over its substeps, `replay*` the replay's (the same for a faithful replay), and
// `replayDriftMm` (mean) and `replayDriftMaxMm` how far a body ends a replayed substep from
// where the battle had it at the next (zero when the replay is exact).
void BM_BattleStepRawBullet(benchmark::State& state) {
    auto loop = Battle();
    btDiscreteDynamicsWorld* bullet = engine::Physics::World().NativeWorld();
    const engine::PhysicsSettings& s = engine::Physics::World().settings();
    auto runFrame = [&] { loop->RunFrame(engine::Time::kFixedDeltaTime); };
    {
        ffbench::BattleReplay replay(*bullet, s.substeps, engine::Time::kFixedDeltaTime / btScalar(s.substeps));
        const char* unrecorded = "the world's bodies changed too often to record a run of frames";
        int frame = 0;
        if (!replay.Record(runFrame, kReplayFrames, kMaxRecordedFrames)) state.SkipWithError(unrecorded);
        for (auto _ : state) {
            FF_COUNT_FROM_HERE();
            state.SetIterationTime(replay.StepFrame(frame));
            FF_COUNT_TO_HERE();
            if (++frame < replay.frames()) continue;
            frame = 0;
            if (!replay.Record(runFrame, kReplayFrames, kMaxRecordedFrames)) {
                state.SkipWithError(unrecorded);
                break;
            }
        }
        replay.battleStats().Report(state, "battle");
        replay.replayStats().Report(state, "replay");
        state.counters["replayDriftMm"] = replay.meanDrift() * 1000;
        state.counters["replayDriftMaxMm"] = replay.maxDrift() * 1000;
        state.counters["battleFramesRun"] = double(replay.framesRun());
        state.counters["bulletUs"] = state.iterations() ? replay.bulletSeconds() / double(state.iterations()) * 1e6 : 0;
    }
    TearDown(state);
}
BENCHMARK(BM_BattleStepRawBullet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
