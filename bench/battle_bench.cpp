// A battle's physics step: the fighter and nine enemies from the shipped templates on a floor,
// with their ragdoll controllers and the per-step and per-frame logic of the character views
// and the enemy manager, one 0.02 s frame of one step per iteration; the same with shooters
// among them (gunmen, crossbowmen, a cannon) and their bullets in flight; then the very same
// bodies, shapes and constraints stepped by bare Bullet (no engine, controllers or game logic).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>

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
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/projectile/bullet_mgr.h"

namespace {

constexpr int kEnemies = 9;

// The entry component's battle calls.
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

// The battle, settled for a second; the fighter has drawn, so the enemies walk at it.
// With shooters, every other enemy fires: gunmen, stationary crossbowmen and a stationary cannon.
std::unique_ptr<engine::StandardFrame> Battle(bool shooters = false) {
    engine::Log::SetStderr(false);
    engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
    engine::Scene& scene = engine::Scene::Current();
    engine::GameObject* floor = scene.CreateObject("Floor");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    scene.CreateObject("Loop")->AddComponent<BattleDriver>();

    game::EnemyMgr& enemies = game::EnemyMgr::Instance();
    engine::GameObject* spawnRoot = scene.CreateObject("SpawnRoot");
    scene.CreateObject("SpawnPoint", &spawnRoot->transform());
    enemies.spawnRoot = &spawnRoot->transform();
    enemies.WeaponRoot = &scene.CreateObject("WeaponRoot")->transform();
    enemies.GetSpawnPoint();
    for (int i = 0; i < kEnemies; ++i) {
        float a = 6.2832f * static_cast<float>(i) / kEnemies;
        engine::GameObject* marker = scene.CreateObject("Enemy");
        marker->transform().SetPosition({6 * std::sin(a), 0, 6 * std::cos(a)});
        game::EnemyWeaponType weapon = game::EnemyWeaponType::BaseBall;
        bool canMove = true;
        if (shooters && i % 2 == 1) {
            constexpr game::EnemyWeaponType kShooters[] = {game::EnemyWeaponType::Gun, game::EnemyWeaponType::CrossBow,
                                                          game::EnemyWeaponType::Cannon, game::EnemyWeaponType::Gun};
            weapon = kShooters[(i / 2) % 4];
            canMove = weapon == game::EnemyWeaponType::Gun;
        }
        enemies.CreateView(weapon, &marker->transform(), canMove);
    }
    game::BulletMgr::Instance().InitMsg();
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
    engine::GameObject* spawn = scene.CreateObject("PlayerRoot");
    game::PlayerMgr& player = game::PlayerMgr::Instance();
    player.itemView = std::make_unique<game::PlayerItemView>();
    player.itemView->Init(engine::Instantiate(*tpl, &spawn->transform()));
    player.itemView->SetData(&spawn->transform());
    player.itemView->SetBlood(game::PlayerMgr::DEFAULT_PLAYER_BLOOD);
    player.itemView->curBonusType = game::BonusType::Invulnerability;  // the fight goes on
    enemies.SetTarget();
    player.IsPlayerMove = true;
    game::BattleMgr::Instance().state = game::BattleState::Game;

    auto loop = std::make_unique<engine::StandardFrame>(scene);
    for (int i = 0; i < 50; ++i) loop->RunFrame(engine::Time::kFixedDeltaTime);
    return loop;
}

void Done() {
    engine::Singletons::ResetAll();
    engine::Time::Reset();
}

void BM_BattleStep(benchmark::State& state) {
    auto loop = Battle();
    for (auto _ : state) loop->RunFrame(engine::Time::kFixedDeltaTime);
    state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    loop.reset();
    Done();
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

void BM_BattleStepShooters(benchmark::State& state) {
    auto loop = Battle(true);
    for (int i = 0; i < 150; ++i) loop->RunFrame(engine::Time::kFixedDeltaTime);  // shots in the air
    for (auto _ : state) loop->RunFrame(engine::Time::kFixedDeltaTime);
    int flying = 0;
    for (const auto& b : game::BulletMgr::Instance().bulletList) flying += b->State == game::ItemState::Use ? 1 : 0;
    state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    state.counters["bullets"] = double(game::BulletMgr::Instance().bulletList.size());
    state.counters["flying"] = double(flying);
    loop.reset();
    Done();
}
BENCHMARK(BM_BattleStepShooters)->Unit(benchmark::kMicrosecond);

void BM_BattleStepRawBullet(benchmark::State& state) {
    auto loop = Battle();
    engine::PhysicsWorld& world = engine::Physics::World();
    btDiscreteDynamicsWorld* bullet = world.NativeWorld();
    const engine::PhysicsSettings& s = world.settings();
    btScalar h = engine::Time::kFixedDeltaTime / btScalar(s.substeps);
    for (auto _ : state) {
        for (int i = 0; i < s.substeps; ++i) bullet->stepSimulation(h, 0, h);
        benchmark::ClobberMemory();
    }
    state.counters["bodies"] = double(world.BodyCount());
    loop.reset();
    Done();
}
BENCHMARK(BM_BattleStepRawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
