/*
 * Builds an AnimatorController from JSON text, turning state and trigger names into indexes.
 * States are read first, because next links, the default state and transitions are all looked up
 * in the finished list. Problems are logged with their place in the file, and a bad entry is left
 * out or falls back to a default. The whole load returns null only when the text is not a JSON
 * object, has no states array or yields no usable state.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/anim/anim_library.h"
#include "engine/anim/clip_loader.h"
#include "engine/anim/json_fields.h"

namespace engine {

using anim_json::Where;
using nlohmann::json;

// Names match exactly. ReadStates keeps them unique, so the first match is the only one in a
// loaded controller.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The index also selects the flag in Animator's triggers_, so the list must not be reordered while
// a controller is in use.
int AnimatorController::FindTrigger(std::string_view name) const {
    auto it = std::find(triggers.begin(), triggers.end(), name);
    return it == triggers.end() ? -1 : static_cast<int>(it - triggers.begin());
}

namespace {

// Names that refer to other states, resolved once every state is known.
struct StateLinks {
    // Empty when the state names no next state.
    std::string next;
    Where at;  // the state's place in the file
};

// Returns the existing index for a known name, so a trigger that is both listed and used by
// several transitions takes one slot.
int AddTrigger(AnimatorController& c, const std::string& name) {
    int i = c.FindTrigger(name);
    if (i >= 0) return i;
    c.triggers.push_back(name);
    return static_cast<int>(c.triggers.size()) - 1;
}

// False means the field is neither a string nor an object; a missing clip counts as success and
// leaves the state empty.
bool ReadClipRef(const json& obj, const Where& at, AnimatorState& state) {
    auto it = obj.find("clip");
    if (it == obj.end()) return true;  // an empty state
    if (it->is_string()) {
        state.clip = AnimLibrary::Clip(it->get<std::string>());
        return true;
    }
    if (it->is_object()) {
        // An inline clip has no file of its own, so its messages use the controller's source and
        // the field's place in it.
        std::string name = std::string(at.source) + ": " + at.Child("clip").field;
        state.clip = LoadClipFromJson(*it, at.Child("clip"), name);
        return true;
    }
    at.Child("clip").Error("expected a clip path or a clip object");
    return false;
}

// Only a non-object or a missing, unreadable or empty name rejects the state. Problems in the
// other fields fall back to defaults, so transitions naming the state still resolve.
bool ReadState(const json& obj, const Where& at, AnimatorState& state, StateLinks& links) {
    if (!obj.is_object()) {
        at.Error("expected an object");
        return false;
    }
    anim_json::WarnUnknownFields(obj, at, {"name", "clip", "speed", "next", "hold"});
    if (!anim_json::ReadString(obj, at, "name", state.name, true)) return false;
    if (state.name.empty()) {
        at.Child("name").Error("must not be empty");
        return false;
    }
    double speed = 1;
    if (!anim_json::ReadNumber(obj, at, "speed", speed, false)) speed = 1;
    // Zero is allowed: the clip's time then stands still until a trigger or Play leaves the state.
    if (speed < 0) {
        at.Child("speed").Error("must not be negative (1 used)");
        speed = 1;
    }
    state.speed = static_cast<float>(speed);
    if (!anim_json::ReadBool(obj, at, "hold", state.hold)) state.hold = false;
    // Kept as a name for now, because it may refer to a state further down the file.
    if (!anim_json::ReadString(obj, at, "next", links.next, false)) links.next.clear();
    // A clip that is present but malformed leaves the state empty rather than dropping it,
    // so transitions to it still work.
    ReadClipRef(obj, at, state);
    return true;
}

// Keeps links parallel to c.states: both grow together, after the checks that skip an entry. If
// the second of three entries is bad, the third becomes states[1], while its link still holds its
// real place in the file for messages.
void ReadStates(const json& list, const Where& at, AnimatorController& c, std::vector<StateLinks>& links) {
    for (size_t i = 0; i < list.size(); ++i) {
        Where here = at.Index(i);
        AnimatorState state;
        StateLinks link{{}, here};
        if (!ReadState(list[i], here, state, link)) continue;
        // The first state with a name wins.
        if (c.FindState(state.name) >= 0) {
            here.Child("name").Error("a second state named \"" + state.name + "\" (left out)");
            continue;
        }
        c.states.push_back(std::move(state));
        links.push_back(std::move(link));
    }
}

// Relies on links[i] belonging to states[i]. An unknown name leaves next at -1, which
// Animator::AdvanceState reads as the default state.
void ResolveNext(AnimatorController& c, const std::vector<StateLinks>& links) {
    for (size_t i = 0; i < c.states.size(); ++i) {
        if (links[i].next.empty()) continue;
        c.states[i].next = c.FindState(links[i].next);
        if (c.states[i].next < 0) {
            links[i].at.Child("next").Error("no state named \"" + links[i].next + "\" (the default state is used)");
        }
    }
}

bool ReadStateName(const json& obj, const Where& at, std::string_view key, const AnimatorController& c, int& out) {
    std::string name;
    if (!anim_json::ReadString(obj, at, key, name, true)) return false;
    // An unknown name stores -1, which equals kAnyState, so a caller must discard the transition
    // on false or it would apply from every state.
    out = c.FindState(name);
    if (out < 0) at.Child(key).Error("no state named \"" + name + "\"");
    return out >= 0;
}

bool ReadTransition(const json& obj, const Where& at, AnimatorController& c, AnimatorTransition& t) {
    if (!obj.is_object()) {
        at.Error("expected an object");
        return false;
    }
    anim_json::WarnUnknownFields(obj, at, {"from", "to", "trigger"});
    // Preset so that a missing "from" means any state; t.from then keeps its kAnyState default.
    std::string from = "*";
    if (!anim_json::ReadString(obj, at, "from", from, false)) return false;
    if (from != "*" && !ReadStateName(obj, at, "from", c, t.from)) return false;
    if (!ReadStateName(obj, at, "to", c, t.to)) return false;
    std::string trigger;
    if (!anim_json::ReadString(obj, at, "trigger", trigger, true)) return false;
    if (trigger.empty()) {
        at.Child("trigger").Error("must name a trigger");
        return false;
    }
    // Added last, so a transition rejected above leaves no trigger behind.
    t.trigger = AddTrigger(c, trigger);
    return true;
}

void ReadTransitions(const json& obj, const Where& at, AnimatorController& c) {
    auto list = obj.find("transitions");
    if (list == obj.end()) return;
    if (!list->is_array()) {
        at.Child("transitions").Error("expected an array");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        AnimatorTransition t;
        // File order is kept because Animator::TakeTransition takes the first match.
        if (ReadTransition((*list)[i], at.Child("transitions").Index(i), c, t)) c.transitions.push_back(t);
    }
}

// A listed trigger that no transition uses is still known to FindTrigger, so setting it logs no
// warning. Bad entries are skipped one by one.
void ReadTriggers(const json& obj, const Where& at, AnimatorController& c) {
    auto list = obj.find("triggers");
    if (list == obj.end()) return;
    if (!list->is_array()) {
        at.Child("triggers").Error("expected an array of names");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const json& name = (*list)[i];
        if (name.is_string() && !name.get<std::string>().empty()) {
            AddTrigger(c, name.get<std::string>());
        } else {
            at.Child("triggers").Index(i).Error("expected a trigger name");
        }
    }
}

// On any failure defaultState stays 0, which is a valid index because the caller has already
// refused an empty state list.
void ReadDefault(const json& obj, const Where& at, AnimatorController& c) {
    std::string name;
    if (!anim_json::ReadString(obj, at, "defaultState", name, false) || name.empty()) return;
    int i = c.FindState(name);
    if (i < 0) {
        at.Child("defaultState").Error("no state named \"" + name + "\" (the first state is used)");
        return;
    }
    c.defaultState = i;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Decode(std::span<const uint8_t> bytes,
                                                             const std::string& file) {
    // The view covers the bytes without copying and carries their size, so no terminating zero is
    // needed.
    auto c = LoadControllerFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    if (c) c->path = file;
    return c;
}

std::shared_ptr<AnimatorController> LoadControllerFromText(std::string_view text, std::string_view source) {
    Where at{source, ""};
    // With exceptions turned off, a syntax error gives a discarded value instead of throwing.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        at.Error("not valid JSON");
        return nullptr;
    }
    if (!value.is_object()) {
        at.Error("expected a controller object");
        return nullptr;
    }
    anim_json::WarnUnknownFields(value, at, {"defaultState", "triggers", "states", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    c->name = std::string(source);
    auto states = value.find("states");
    if (states == value.end() || !states->is_array()) {
        at.Child("states").Error("expected an array of states");
        return nullptr;
    }
    std::vector<StateLinks> links;
    ReadStates(*states, at.Child("states"), *c, links);
    // Must come before the steps below: defaultState starts at 0, and Animator::state() indexes
    // the list without a range check.
    if (c->states.empty()) {
        at.Child("states").Error("no usable state");
        return nullptr;
    }
    ResolveNext(*c, links);
    ReadDefault(value, at, *c);
    ReadTriggers(value, at, *c);
    ReadTransitions(value, at, *c);
    return c;
}

}  // namespace engine
