// anim/animator_controller: the states (each playing one clip), triggers and transitions of an
// animator, loaded from a JSON content file. Depends on the clip loader and anim_library for
// clips by path. Never plays anything: the Animator component does.
//
// Controller file:
//   { "defaultState": "Idle",              (optional; the first state otherwise)
//     "triggers": ["Start"],                (optional; every trigger a transition names counts too)
//     "states": [ { "name": "Idle", "clip": "Anim/Traps/Idle" },
//                 { "name": "Swing", "clip": { inline clip }, "speed": 1,
//                   "next": "Idle", "hold": false } ],
//     "transitions": [ { "from": "Idle", "to": "Swing", "trigger": "Start" },
//                      { "from": "*", "to": "Idle", "trigger": "Idle" } ] }
// A state without a clip (or whose clip failed to load) is empty and plays until a trigger.
// When a clip that does not loop ends, playback goes to "next" (the default state unless
// given), or stays on the clip's last frame with "hold": true. "from" "*" (or no "from")
// means any state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state
    float speed = 1;                            // clip seconds per game second, >= 0
    bool hold = false;                          // a finished non-looping clip stays on its last frame
    int next = -1;                              // state after a finished non-looping clip; -1: default
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    int trigger = 0;  // index into AnimatorController::triggers
};

// An asset type: Assets::Load<AnimatorController>("Anim/Traps/Hammer").
struct AnimatorController {
    static constexpr std::string_view kKind = "animator controller";
    static constexpr std::array<std::string_view, 1> kExtensions{".json"};
    static std::shared_ptr<AnimatorController> Decode(std::span<const uint8_t> bytes, const std::string& file);

    std::string name;  // the file (or text) it came from, for messages
    std::string path;  // the file it was loaded from; empty for one built from text
    std::vector<AnimatorState> states;  // at least one
    std::vector<AnimatorTransition> transitions;  // in file order
    std::vector<std::string> triggers;
    int defaultState = 0;

    int FindState(std::string_view name) const;    // -1 when absent
    int FindTrigger(std::string_view name) const;  // -1 when absent
};

// Clips named by path load through AnimLibrary. source names the text in messages. nullptr (logged) when the file has no usable
// states; bad states and transitions are left out with an error.
std::shared_ptr<AnimatorController> LoadControllerFromText(std::string_view text, std::string_view source);

}  // namespace engine
