// Ten 15-part fighters standing on a floor, one 0.02 s physics step per iteration, one core:
// the engine's PhysicsWorld::Step next to Bullet stepping the very same bodies and joints
// without the engine around it (no kinematic moves, held forces, breaks, projection or
// contact events), and the same fighters as scene objects stepped by Physics::Step (transform
// sync and callbacks included).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "bench/bullet_counters.h"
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

namespace {

// How far the right wrist opens while the glove is driven into the floor at 100 units/s for
// three steps: the distance between the hand's anchor and where the forearm holds it.
float WristOpening(engine::PhysicsWorld& world, const fftest::Boxer& boxer) {
    using fftest::BoxerParts;
    using fftest::LowerRightArm;
    using fftest::RightHand;
    engine::BodyId hand = boxer.bodies[RightHand], forearm = boxer.bodies[LowerRightArm];
    engine::Vec3 held = BoxerParts()[RightHand].pivot - BoxerParts()[LowerRightArm].pivot;
    float widest = 0;
    for (int i = 0; i < 25; ++i) {
        if (i < 3) world.SetVelocity(hand, {0, -100, 0});
        world.Step();
        engine::Vec3 socket = world.GetPosition(forearm) + world.GetRotation(forearm) * held;
        widest = std::max(widest, glm::distance(world.GetPosition(hand), socket));
    }
    return widest;
}

// How fast the right glove still moves one step after a blow knocks it forward at 228.6 m/s
// (what an enemy's fist, 80 N·s on what it strikes, gives the shipped fighter's 0.35 kg glove;
// the boxer's glove is heavier, so its arm has more to absorb). A second blow landing on that
// glove a frame later adds to what is left.
float GloveAfterBlow(engine::PhysicsWorld& world, const fftest::Boxer& boxer) {
    engine::BodyId hand = boxer.bodies[fftest::RightHand];
    world.SetVelocity(hand, {0, 0, 228.6f});
    world.Step();
    return glm::length(world.GetVelocity(hand));
}

// One step setting: what a boxer standing 30 s shows (lowest head over its start, largest
// drift of the root, fastest part, mean drive error), how far a fling into the floor opens its
// wrist, what a blow leaves in its glove a step later, and the time of one step of ten
// standing fighters.
void BM_StepSettings(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::PhysicsSettings settings;
    settings.substeps = int(state.range(0));
    settings.solverIterations = int(state.range(1));
    {
        engine::PhysicsWorld world(settings);
        fftest::AddFloor(world);
        fftest::Boxer boxer = fftest::BuildBoxer(world, {0, 0, 0});
        fftest::StandRecord r = fftest::RunStanding(world, boxer, 30.0f);
        state.counters["head"] = r.lowestHeadRatio;
        state.counters["drift"] = r.maxDrift;
        state.counters["fastest"] = r.maxSpeed;
        state.counters["driveError"] = r.meanDriveError;
    }
    {
        engine::PhysicsWorld world(settings);
        fftest::AddFloor(world);
        fftest::Boxer boxer = fftest::BuildBoxer(world, {0, 0, 0});
        fftest::StepFor(world, 0.5f);
        state.counters["wrist"] = WristOpening(world, boxer);
    }
    {
        engine::PhysicsWorld world(settings);
        fftest::AddFloor(world);
        fftest::Boxer boxer = fftest::BuildBoxer(world, {0, 0, 0});
        fftest::StepFor(world, 0.5f);
        state.counters["afterBlow"] = GloveAfterBlow(world, boxer);
    }
    engine::PhysicsWorld world(settings);
    fftest::AddFloor(world);
    for (int i = 0; i < kFighters; ++i) fftest::BuildBoxer(world, {3.0f * float(i % 5), 0, 3.0f * float(i / 5)});
    fftest::StepFor(world, 1.0f);
    for (auto _ : state) world.Step();
    ffbench::CountSolverWork(*world.NativeWorld(), state);
}
BENCHMARK(BM_StepSettings)
    ->ArgNames({"substeps", "iterations"})
    ->Args({1, 5})->Args({1, 10})->Args({1, 12})->Args({1, 13})->Args({1, 14})->Args({1, 15})->Args({1, 20})->Args({1, 30})
    ->Args({2, 5})->Args({2, 10})->Args({2, 20})->Args({4, 10})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
