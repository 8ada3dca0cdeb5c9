// Ten 15-part fighters standing on a floor, one 0.02 s physics step per iteration, one core:
// the engine's PhysicsWorld::Step next to Bullet stepping the very same bodies and joints
// without the engine around it (no kinematic moves, held forces, breaks, projection or
// contact events), and the same fighters as scene objects stepped by Physics::Step (transform
// sync and callbacks included).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/boxer_fixture.h"
#include "tests/engine/physics/scene_boxer.h"

namespace {

constexpr int kFighters = 10;

std::unique_ptr<engine::PhysicsWorld> StandingFighters(int count) {
    engine::Log::SetStderr(false);
    auto world = std::make_unique<engine::PhysicsWorld>();
    fftest::AddFloor(*world);
    for (int i = 0; i < count; ++i) {
        fftest::BuildBoxer(*world, {3.0f * float(i % 5), 0, 3.0f * float(i / 5)});
    }
    fftest::StepFor(*world, 1.0f);  // settled on their feet
    return world;
}

void BM_EngineStep(benchmark::State& state) {
    auto world = StandingFighters(int(state.range(0)));
    for (auto _ : state) {
        world->Step();
        benchmark::DoNotOptimize(world->ContactEvents().data());
    }
    state.counters["bodies"] = double(world->BodyCount());
}
BENCHMARK(BM_EngineStep)->Arg(1)->Arg(kFighters)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStep(benchmark::State& state) {
    auto world = StandingFighters(int(state.range(0)));
    btDiscreteDynamicsWorld* bullet = world->NativeWorld();
    const engine::PhysicsSettings& s = world->settings();
    btScalar h = engine::Time::kFixedDeltaTime / btScalar(s.substeps);
    for (auto _ : state) {
        for (int i = 0; i < s.substeps; ++i) bullet->stepSimulation(h, 0, h);
        benchmark::ClobberMemory();
    }
    state.counters["bodies"] = double(world->BodyCount());
}
BENCHMARK(BM_RawBulletStep)->Arg(1)->Arg(kFighters)->Unit(benchmark::kMicrosecond);

void BM_SceneStep(benchmark::State& state) {
    engine::Log::SetStderr(false);
    {
        engine::Scene scene;
        engine::GameObject* floor = scene.CreateObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
        for (int i = 0; i < int(state.range(0)); ++i) {
            fftest::BuildSceneBoxer(scene, {3.0f * float(i % 5), 0, 3.0f * float(i / 5)});
        }
        for (int i = 0; i < 50; ++i) engine::Physics::Step();
        for (auto _ : state) engine::Physics::Step();
        state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    }
    engine::Singletons::ResetAll();
}
BENCHMARK(BM_SceneStep)->Arg(1)->Arg(kFighters)->Unit(benchmark::kMicrosecond);

}  // namespace
