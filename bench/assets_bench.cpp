// Template instantiation and copying of live trees: a 60-object character-sized template.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace {

// A component with the usual spread of fields: numbers, vectors, a colour and references.
class BenchPart : public engine::Component {
    FF_COMPONENT(BenchPart)
public:
    float mass = 1;
    float drag = 0;
    int group = 0;
    bool grabbable = true;
    engine::Vec3 center{0};
    engine::Vec3 size{1};
    engine::Quat target{1, 0, 0, 0};
    engine::Color tint;
    engine::Ref<engine::GameObject> connected;
    engine::Ref<BenchPart> parentPart;
};

// These strings are the keys that SixtyNodeTemplate writes into its components. It leaves out only
// grabbable on the limb segments, and gives the root's component nothing but a mass.
REGISTER_COMPONENT(BenchPart)
    .Field("mass", &BenchPart::mass)
    .Field("drag", &BenchPart::drag)
    .Field("group", &BenchPart::group)
    .Field("grabbable", &BenchPart::grabbable)
    .Field("center", &BenchPart::center)
    .Field("size", &BenchPart::size)
    .Field("target", &BenchPart::target)
    .Field("tint", &BenchPart::tint)
    .Field("connected", &BenchPart::connected)
    .Field("parentPart", &BenchPart::parentPart);

// 60 objects: a root with 6 limbs of 9 segments chained by references, plus 5 loose props.
std::string SixtyNodeTemplate() {
    nlohmann::json root = {{"name", "Ragdoll"}, {"components", {{{"type", "BenchPart"}, {"mass", 10}}}}};
    root["children"] = nlohmann::json::array();
    for (int limb = 0; limb < 6; ++limb) {
        nlohmann::json* parent = &root;
        std::string path;
        for (int seg = 0; seg < 9; ++seg) {
            std::string name = "L" + std::to_string(limb) + "S" + std::to_string(seg);
            nlohmann::json node = {{"name", name}, {"position", {0, 0.2, 0}}, {"rotation", {0, 10 * seg, 0}}};
            // Both references take the path of the segments above, because this segment's name is
            // appended only at the end of the pass: in limb 0, segment 2 gets L0S0/L0S1.
            node["components"] = {{{"type", "BenchPart"}, {"mass", 1.5}, {"drag", 0.1}, {"group", limb},
                                   {"center", {0, 0.1, 0}}, {"size", {0.1, 0.2, 0.1}}, {"target", {0, 0, 0, 1}},
                                   {"tint", "#ffcc88"}, {"connected", path}, {"parentPart", path}}};
            node["children"] = nlohmann::json::array();
            (*parent)["children"].push_back(node);
            // push_back stored a copy of node, so the next segment must hang from the stored
            // element, not the local. The pointer stays good because nothing more is appended to
            // that array until the next limb, which starts from root again.
            parent = &(*parent)["children"].back();
            path += (path.empty() ? "" : "/") + name;
        }
    }
    // Props carry a name and no component, so they add objects without adding fields to fill.
    for (int i = 0; i < 5; ++i) root["children"].push_back({{"name", "Prop" + std::to_string(i)}});
    return root.dump();
}

void BM_InstantiateTemplate60(benchmark::State& state) {
    engine::Log::SetStderr(false);
    auto tpl = engine::Template::Parse(SixtyNodeTemplate(), "bench.json");
    // The root, 6 x 9 segments and 5 props make 1 + 54 + 5 = 60. The null test comes first so that
    // a failed parse never reaches NodeCount.
    if (!tpl || tpl->NodeCount() != 60) {
        state.SkipWithError("template did not load");
        return;
    }
    engine::Scene scene;
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(*tpl, scene, nullptr);
        benchmark::DoNotOptimize(go);
        // Removal is kept out of the measured time, yet has to happen in every iteration:
        // otherwise each would leave another 60 objects in the scene.
        state.PauseTiming();
        scene.DestroyImmediate(go);
        scene.FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate60)->Unit(benchmark::kMicrosecond);

void BM_CloneLive60(benchmark::State& state) {
    engine::Log::SetStderr(false);
    auto tpl = engine::Template::Parse(SixtyNodeTemplate(), "bench.json");
    if (!tpl) {
        state.SkipWithError("template did not load");
        return;
    }
    engine::Scene scene;
    // The source tree is instantiated once, outside the timing, and outlives the loop. Only the
    // copies are destroyed, so each iteration clones the same live objects.
    engine::GameObject* original = engine::Instantiate(*tpl, scene, nullptr);
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        scene.DestroyImmediate(copy);
        scene.FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneLive60)->Unit(benchmark::kMicrosecond);

void BM_ParseTemplate60(benchmark::State& state) {
    engine::Log::SetStderr(false);
    // The text is built once up front, so the loop times parsing alone, together with the release
    // of each result at the end of its statement.
    std::string text = SixtyNodeTemplate();
    for (auto _ : state) benchmark::DoNotOptimize(engine::Template::Parse(text, "bench.json"));
}
BENCHMARK(BM_ParseTemplate60)->Unit(benchmark::kMicrosecond);

}  // namespace
