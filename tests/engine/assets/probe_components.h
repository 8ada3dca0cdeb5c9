// Components that exercise every kind of serialised field, and record their lifecycle, for the
// template, reference and copy tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/material.h"
#include "engine/scene/game_object.h"

namespace probes {

// The values leave a gap, so an index into the name table cannot pass for the enum value: Angry is
// entry 1 but has the value 3.
enum class Mood { Calm = 0, Angry = 3 };

}  // namespace probes

// Gives the enum its texts for reading and for error messages, and must be declared before the
// registration of the mood field below makes use of it.
template <>
struct engine::EnumText<probes::Mood> {
    static constexpr std::string_view kName = "Mood";
    static constexpr std::array<std::pair<probes::Mood, std::string_view>, 2> kValues{{
        {probes::Mood::Calm, "Calm"},
        {probes::Mood::Angry, "Angry"},
    }};
};

namespace probes {

// Lifecycle lines, "<label>:Awake target=<name>" and so on, in call order.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is a single object for the whole program, so the tests
    // and the probes share this list, and a test that compares it must clear it first.
    static std::vector<std::string> lines;
    return lines;
}

// Carries one public field for each kind of value a template can set, with defaults that show when
// a field was left alone. The fields reach templates and copies only through the registration
// below, so a new field needs an entry there too.
class Probe : public engine::Component {
    FF_COMPONENT(TestProbe)
public:
    float mass = 1;
    int count = 0;
    bool flag = false;
    std::string label = "probe";
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    // The constructor takes w first, so this is the identity rotation, while template files write
    // the four numbers as x, y, z, w.
    engine::Quat turn{1, 0, 0, 0};
    engine::Color tint;
    Mood mood = Mood::Calm;
    std::vector<float> weights;
    std::vector<std::string> words;
    // The references become empty when their target is destroyed, so they are tested before use.
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> buddy;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::vector<engine::Ref<Probe>> buddies;
    std::shared_ptr<const engine::Material> material;

    // Records what the references hold at this very moment, which lets a test prove that they were
    // set before Awake ran.
    void Awake() override { Journal().push_back(label + ":Awake target=" + Name(target) + " buddy=" + BuddyLabel()); }
    void OnEnable() override { Journal().push_back(label + ":OnEnable"); }

private:
    static std::string Name(const engine::Ref<engine::GameObject>& r) { return r ? r->name() : "none"; }
    std::string BuddyLabel() const { return buddy ? buddy->label : "none"; }
};

// A second type, so component references can name the wrong one.
class Other : public engine::Component {
    FF_COMPONENT(TestOther)
public:
    int value = 0;
};

// A type that is never registered: copies leave it out.
class Unlisted : public engine::Component {
    FF_COMPONENT(TestUnlisted)
};

// Runs during static initialisation, before the tests start; nothing reads the variable, since its
// initialiser does the work. The strings are the keys used in template files, so renaming one
// breaks the templates that set it.
[[maybe_unused]] inline auto& kProbeRegistration = engine::RegisterComponent<Probe>()
                                                       .Field("mass", &Probe::mass)
                                                       .Field("count", &Probe::count)
                                                       .Field("flag", &Probe::flag)
                                                       .Field("label", &Probe::label)
                                                       .Field("size", &Probe::size)
                                                       .Field("offset", &Probe::offset)
                                                       .Field("turn", &Probe::turn)
                                                       .Field("tint", &Probe::tint)
                                                       .Field("mood", &Probe::mood)
                                                       .Field("weights", &Probe::weights)
                                                       .Field("words", &Probe::words)
                                                       .Field("target", &Probe::target)
                                                       .Field("buddy", &Probe::buddy)
                                                       .Field("targets", &Probe::targets)
                                                       .Field("buddies", &Probe::buddies)
                                                       .Field("material", &Probe::material);

// Registered through a getter and a setter instead of a member pointer, to cover components whose
// value is not set directly.
[[maybe_unused]] inline auto& kOtherRegistration = engine::RegisterComponent<Other>().Property(
    "value", [](const Other& o) { return o.value; }, [](Other& o, int v) { o.value = v; });

}  // namespace probes
