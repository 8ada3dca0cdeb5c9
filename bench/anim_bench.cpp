/*
 * Measures what it costs to advance animation for a crowd of characters given the same controller.
 * The controller is built as JSON text and loaded once, then set on 50 object chains whose names
 * match the clip's curve paths. The timed loop ticks the animators directly, so no scene update is
 * counted, and a small component takes the clip's events.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_loader.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace {

struct Receiver : engine::Component {
    void OnEvent(const std::string& text) { count += static_cast<int>(text.size()); }
    int count = 0;
};

// A looping clip on a 20-node chain: position and Euler rotation per node, four events a loop.
std::string ChainController() {
    std::string curves;
    std::string path;
    for (int i = 0; i < 20; ++i) {
        // Paths grow with depth: n0, then n0/n1, then n0/n1/n2, with the character's root left
        // out. The chain built in the benchmark has to keep the same names and nesting.
        path += (i ? "/n" : "n") + std::to_string(i);
        if (i) curves += ",";
        curves += R"({"path": ")" + path + R"(", "property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]},
            {"time": 0.5, "value": [0, 90, 10]}, {"time": 1, "value": [0, 0, 0]}]},
            {"path": ")" + path + R"(", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]},
            {"time": 1, "value": [0, 1.5, 0]}]})";
    }
    return R"({"states": [{"name": "Loop", "clip": {"length": 1, "loop": true, "curves": [)" + curves +
           R"(], "events": [{"time": 0, "method": "OnEvent", "text": "a"}, {"time": 0.25, "method": "OnEvent", "text": "b"},
           {"time": 0.5, "method": "OnEvent", "text": "c"}, {"time": 0.75, "method": "OnEvent", "text": "d"}]}}]})";
}

// One frame's animation work for 50 animated characters of 20 animated nodes each.
void BM_AnimatorsTick50x20Nodes(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::AnimationEvents::Register<Receiver>("OnEvent", &Receiver::OnEvent);
    auto controller = engine::LoadControllerFromText(ChainController(), "bench.json");
    engine::Scene scene;
    std::vector<engine::Animator*> animators;
    for (int c = 0; c < 50; ++c) {
        engine::GameObject* root = scene.CreateObject("char");
        engine::Transform* parent = &root->transform();
        for (int i = 0; i < 20; ++i) parent = &scene.CreateObject("n" + std::to_string(i), parent)->transform();
        root->AddComponent<Receiver>();
        auto* a = root->AddComponent<engine::Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    for (auto _ : state) {
        // At 1/60 s a tick, the one-second loop takes about 60 iterations, so its four events fall
        // in only a few of them.
        for (engine::Animator* a : animators) a->Tick(1.0f / 60.0f);
    }
    // An item is one character's tick, not one node's.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_AnimatorsTick50x20Nodes);

}  // namespace
