// Ten fighter templates standing on a floor with their ragdoll controllers, one frame of one
// physics step each: the whole engine around the bodies (scene callbacks, transform sync,
// contacts, the controller's balance and leg logic).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"

namespace {

void BM_TenFighterTemplatesPerStep(benchmark::State& state) {
    engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
    engine::Scene& scene = engine::Scene::Current();
    engine::GameObject* floor = scene.CreateObject("Floor");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* f = engine::Instantiate(*tpl);
        f->transform().SetPosition({static_cast<float>(i % 5) * 3.0f - 6.0f, 0, static_cast<float>(i / 5) * 3.0f});
    }
    engine::StandardFrame loop(scene);
    for (int i = 0; i < 50; ++i) loop.RunFrame(engine::Time::kFixedDeltaTime);  // settle
    for (auto _ : state) loop.RunFrame(engine::Time::kFixedDeltaTime);
    engine::Singletons::ResetAll();
    engine::Time::Reset();
}
BENCHMARK(BM_TenFighterTemplatesPerStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
