// Feeds arbitrary bytes to the template loader as a template file, builds whatever loads, copies
// the result, and reads the same bytes as a material. Nested templates resolve against the
// repository's content, so instances of the shipped effects are reached as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/material.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

// A two-value enum of the fuzzer's own, so the enum codec can be reached through the probe's kind
// field without borrowing a game type.
enum class FuzzKind { A, B };

template <>
struct engine::EnumText<FuzzKind> {
    static constexpr std::string_view kName = "FuzzKind";
    // The array size has to follow the list by hand: a count of 3 with two pairs still compiles
    // and leaves a last entry of A with an empty name.
    static constexpr std::array<std::pair<FuzzKind, std::string_view>, 2> kValues{{
        {FuzzKind::A, "A"},
        {FuzzKind::B, "B"},
    }};
};

namespace {

// Every kind of field the codecs know, references included.
class FuzzProbe : public engine::Component {
    FF_COMPONENT(FuzzProbe)
public:
    // The initializers matter: a scalar that the input leaves unset is still copied later, and
    // without them that copy would read an indeterminate value.
    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Quat q{1, 0, 0, 0};
    engine::Color c;
    FuzzKind kind = FuzzKind::A;
    std::vector<int> ints;
    // A list whose elements are lists, so the list codec has to work on its own output type.
    std::vector<std::vector<float>> nested;
    engine::Ref<engine::GameObject> target;
    // A reference to the probe's own type lets one probe point at another or at itself, which a
    // plain value field cannot express.
    engine::Ref<FuzzProbe> other;
    std::vector<engine::Ref<FuzzProbe>> others;
    std::shared_ptr<const engine::Material> material;
};


// Only members with a Field line are reachable from input, so a new member needs its line here as
// well.
REGISTER_COMPONENT(FuzzProbe)
    .Field("f", &FuzzProbe::f)
    .Field("i", &FuzzProbe::i)
    .Field("b", &FuzzProbe::b)
    .Field("s", &FuzzProbe::s)
    .Field("v2", &FuzzProbe::v2)
    .Field("v3", &FuzzProbe::v3)
    .Field("v4", &FuzzProbe::v4)
    .Field("q", &FuzzProbe::q)
    .Field("c", &FuzzProbe::c)
    .Field("kind", &FuzzProbe::kind)
    .Field("ints", &FuzzProbe::ints)
    .Field("nested", &FuzzProbe::nested)
    .Field("target", &FuzzProbe::target)
    .Field("other", &FuzzProbe::other)
    .Field("others", &FuzzProbe::others)
    .Field("material", &FuzzProbe::material);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs once per process, on the first input, so the layers are in place
    // before anything is parsed.
    static const bool setUp = [] {
        engine::Log::SetStderr(false);
        engine::Layers::Load(engine::Assets::DefaultRoot().string() + "/ProjectSettings.json");
        return true;
    }();
    (void)setUp;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto tpl = engine::Template::Parse(text, "fuzz.json")) {
        engine::Scene scene;
        engine::GameObject* root = engine::Instantiate(*tpl, scene, nullptr);
        engine::GameObject* copy = engine::Instantiate(*root);
        // The original goes before its copy is copied and updated, so a copy that still leaned on
        // the original's objects would touch destroyed ones in the next calls.
        scene.DestroyImmediate(root);
        engine::Instantiate(*copy);
        scene.RunUpdate();
        scene.FlushDestroyed();
    }
    // Runs for every input, including those the template parser turned down; the result is dropped
    // because only a crash counts.
    engine::Material::Parse(text, "fuzz.json");
    return 0;
}
