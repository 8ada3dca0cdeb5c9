// A sixty-second battle's frame, phase by phase. The real game runs as `--headless --autoplay
// --dt 1/60 --seed 7 --trace --probe 0.25` would: the bot presses FIGHT! and flings the fighter
// at the nearest enemy, and once arena 1's battle is on, eight more enemies from the shipped
// templates (every kind, the cannon standing) join its one, so ten ragdolls fight. The fighter
// cannot be hurt and the enemies have health to spare; one knocked off the floor is replaced by a
// fresh one, so the brawl of ten lasts the whole minute.
// Every frame builds the draw list and the renderer's plan through the null device (a headless
// run has no GL context) and writes the trace. One iteration is the whole minute; the counters
// give each phase's mean, 99th percentile and worst frame in milliseconds, and its 99th
// percentile as a share of its budget (above 1: over budget). The budgets and the measured
// split are in docs/performance.md. With FF_STEP_RECORD=FILE set, each physics step's time and
// work are written to FILE as CSV (bench/step_record.h); the recording runs inside the physics
// phase, so its times are not the benchmark's then. FF_PAIR_CENSUS=FILE writes the broadphase
// pairs after each step by kind (bench/pair_census.h), the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/headless_run.h"
#include "engine/app/application.h"
#include "engine/app/frame_timing.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "game/battle/battle_mgr.h"
#include "game/core/send.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_mgr.h"
#include "game/root/game_setup.h"
#include "game/root/run_save.h"
#include "game/ui/bonus_type.h"
#include "step_record.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kBattleFrames = 60 * 60;
constexpr int kLongestWaitForBattle = 30 * 60;  // frames of menus before the bot's first fight

// Budgets per frame on a phone's core, of a 16.7 ms frame; this machine's core is taken to be
// kPhoneSlowdown times as fast, so here a phase must stay under its budget divided by that.
constexpr double kPhoneSlowdown = 2.0;
struct Phase {
    engine::FramePhase phase;
    const char* name;
    double phoneBudgetMs;
};
constexpr Phase kPhases[] = {
    {engine::FramePhase::Physics, "physics", 2.5},
    {engine::FramePhase::GameLogic, "logic", 1.0},
    {engine::FramePhase::Draw, "draw", 2.0},
    {engine::FramePhase::Trace, "trace", 0.25},
};

// The eight who join arena 1's bat: every kind, spread over the floor around the fighter.
struct Joiner {
    game::EnemyWeaponType weapon;
    float x, z;
};
constexpr Joiner kJoiners[] = {
    {game::EnemyWeaponType::Plunger, -5, 1},   {game::EnemyWeaponType::Gun, -3, 5},
    {game::EnemyWeaponType::CrossBow, 3, 5},   {game::EnemyWeaponType::Shield, 5, 1},
    {game::EnemyWeaponType::Cannon, 0, 7},     {game::EnemyWeaponType::DoubleAxe, -5, -4},
    {game::EnemyWeaponType::BaseBall, 5, -4},  {game::EnemyWeaponType::Plunger, -2, 2},
};
constexpr int kToughBlood = 1 << 24;

engine::Options BattleRun(const std::filesystem::path& dir) {
    engine::Options o = ffbench::HeadlessAutoplay(dir, kFrameTime, 7);
    o.probeSeconds = 0.25f;
    return o;
}

bool BattleIsOn() {
    game::PlayerItemView* fighter = game::PlayerMgr::Instance().ItemView();
    return game::BattleMgr::Instance().state == game::BattleState::Game && fighter &&
           fighter->State != game::RoleState::None && !game::EnemyMgr::Instance().EnemyItemViewList().empty();
}

engine::Transform* Spot(float x, float z) {
    engine::GameObject* marker = engine::Scene::Current().CreateObject("Joiner");
    marker->transform().SetPosition({x, 0, z});
    return &marker->transform();
}

// The nine enemies. One knocked off the floor (their only way to die here) is replaced, between
// two frames, by a fresh one of its kind on the spot farthest from the fighter, so nine fight
// the whole minute.
class Squad {
public:
    void Join() {
        game::EnemyMgr& enemies = game::EnemyMgr::Instance();
        for (const auto& v : enemies.EnemyItemViewList()) members_.push_back(v.get());
        for (game::EnemyItemView* v : members_) {
            v->SetBlood(kToughBlood);
            spots_.push_back(Spot(v->BodyTR->position().x, v->BodyTR->position().z));
        }
        for (const Joiner& j : kJoiners) {
            spots_.push_back(Spot(j.x, j.z));
            if (game::EnemyItemView* v = Make(j.weapon, spots_.back())) members_.push_back(v);
        }
        enemies.SetTarget();
        game::PlayerMgr::Instance().ItemView()->curBonusType = game::BonusType::Invulnerability;
    }

    void ReplaceFallen() {
        bool any = false;
        for (game::EnemyItemView*& v : members_) {
            if (v->State != game::RoleState::Die && v->State != game::RoleState::None) continue;
            if (game::EnemyItemView* fresh = Make(v->weaponType, FarthestSpot())) {
                v = fresh;
                ++replaced;
                any = true;
            }
        }
        if (any) game::EnemyMgr::Instance().SetTarget();
    }

    int Fighting() const {
        int n = 0;
        for (const game::EnemyItemView* v : members_) {
            game::RoleState s = v->State;
            n += s == game::RoleState::Move || s == game::RoleState::DrawMove || s == game::RoleState::ATK ? 1 : 0;
        }
        return n;
    }

    int replaced = 0;

private:
    // Facing the fighter, so it walks in at once.
    static game::EnemyItemView* Make(game::EnemyWeaponType weapon, engine::Transform* spot) {
        engine::Vec3 fighterAt = game::PlayerMgr::Instance().ItemView()->BodyTR->position();
        engine::Vec3 at = spot->position();
        spot->SetEulerAngles({0, std::atan2(fighterAt.x - at.x, fighterAt.z - at.z) * 57.29578f, 0});
        game::EnemyMgr& enemies = game::EnemyMgr::Instance();
        game::EnemyItemView* v = enemies.CreateView(weapon, spot, weapon != game::EnemyWeaponType::Cannon);
        if (!v) return nullptr;
        ++enemies.CreateCount;
        v->SetBlood(kToughBlood);
        return v;
    }

    engine::Transform* FarthestSpot() const {
        engine::Vec3 fighterAt = game::PlayerMgr::Instance().ItemView()->BodyTR->position();
        auto distance = [&](engine::Transform* t) { return engine::math::Distance(t->position(), fighterAt); };
        return *std::max_element(spots_.begin(), spots_.end(),
                                 [&](engine::Transform* a, engine::Transform* b) { return distance(a) < distance(b); });
    }

    std::vector<game::EnemyItemView*> members_;
    std::vector<engine::Transform*> spots_;
};

// Nearest rank: the smallest time no more than (1 - q) of the frames exceed.
double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& ms, double budgetMs) {
    double p99 = Quantile(ms, 0.99);
    state.counters[name + "_ms"] = Mean(ms);
    state.counters[name + "_p99_ms"] = p99;
    state.counters[name + "_worst_ms"] = *std::max_element(ms.begin(), ms.end());
    if (budgetMs > 0) state.counters[name + "_p99_of_budget"] = p99 / budgetMs;
}

// Counts posts of one kind on the bus, to show the brawl goes on while it is measured.
struct PostCounter {
    explicit PostCounter(game::SendType type) : type(type) { game::Send::RegisterMsg(type, game::Listen(this, &PostCounter::On)); }
    ~PostCounter() { game::Send::UnregisterMsg(type, game::Listen(this, &PostCounter::On)); }
    void On(const game::Args&) { ++count; }
    game::SendType type;
    long count = 0;
};

// The minute itself, reported into state's counters.
void PlayMinute(benchmark::State& state, engine::Application& app, Squad& squad) {
    std::error_code ignored;
    const std::filesystem::path trace = app.options().traceFile;
    const auto traceBefore = std::filesystem::file_size(trace, ignored);
    std::vector<std::vector<double>> phaseMs(engine::kFramePhaseCount);
    std::vector<double> frameMs;
    long fightingFrames = 0;  // enemies fighting, summed over the frames
    PostCounter blows(game::SendType::EnemyATK), hits(game::SendType::PlayerATK);
    engine::FrameTimes times;
    const char* recordFile = std::getenv("FF_STEP_RECORD");
    std::unique_ptr<bench::StepRecord> record;
    const char* censusFile = std::getenv("FF_PAIR_CENSUS");
    bench::PairCensus census;
    if (recordFile || censusFile) record = std::make_unique<bench::StepRecord>(engine::Physics::World().NativeWorld());
    if (censusFile) record->census = &census;
    app.SetFrameTiming(&times);
    for (auto _ : state) {
        for (int f = 0; f < kBattleFrames; ++f) {
            if (record) record->frame = f;
            app.Frame();
            for (int p = 0; p < engine::kFramePhaseCount; ++p) phaseMs[p].push_back(times.seconds[p] * 1e3);
            frameMs.push_back(times.Total() * 1e3);
            fightingFrames += squad.Fighting();
            squad.ReplaceFallen();
        }
    }
    app.SetFrameTiming(nullptr);
    if (recordFile && !record->Write(recordFile)) state.SkipWithError("the step record could not be written");
    if (censusFile && !census.Write(censusFile)) state.SkipWithError("the pair census could not be written");
    for (const Phase& p : kPhases)
        Report(state, p.name, phaseMs[static_cast<int>(p.phase)], p.phoneBudgetMs / kPhoneSlowdown);
    Report(state, "frame", frameMs, 0);
    double seconds = double(frameMs.size()) * kFrameTime;
    state.counters["enemy_blows_per_s"] = double(blows.count) / seconds;
    state.counters["fighter_hits_per_s"] = double(hits.count) / seconds;
    state.counters["trace_bytes_per_frame"] =
        double(std::filesystem::file_size(trace, ignored) - traceBefore) / double(frameMs.size());
    state.counters["enemies_fighting"] = double(fightingFrames) / double(frameMs.size());
    state.counters["enemies_replaced"] = squad.replaced;
    state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    game::PlayerItemView* fighter = game::PlayerMgr::Instance().ItemView();
    state.counters["fighter_standing"] = fighter && fighter->State != game::RoleState::Die ? 1 : 0;
}

void BM_BattleFrameSplit(benchmark::State& state) {
    engine::Log::SetStderr(false);
    ffbench::TempDir dir("ff_frame_bench");
    {
        engine::Application app(BattleRun(dir.path()));
        if (dir.path().empty() || !app.Start() || !game::SetUpGame(app, game::RunSaveDir(app.options()))) {
            state.SkipWithError("the game did not start");
        } else {
            for (int i = 0; i < kLongestWaitForBattle && !BattleIsOn(); ++i) app.Frame();
            if (!BattleIsOn()) {
                state.SkipWithError("the bot did not reach a battle");
            } else {
                Squad squad;
                squad.Join();
                PlayMinute(state, app, squad);
            }
        }
        // The world goes while the application's services still exist, as in the executable.
        engine::Singletons::ResetAll();
    }
    engine::Time::Reset();
}
BENCHMARK(BM_BattleFrameSplit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
