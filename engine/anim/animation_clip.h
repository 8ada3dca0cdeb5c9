// anim/animation_clip: one clip's data (keyed local position, rotation and scale of nodes named
// by path from the animator's object, a length, a loop flag, timed events), its sampling and
// the events a stretch of playback passes. Depends on core math and scene transforms.
// Never loads files (clip_loader does) and never calls event methods (the animator does).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Transform;

enum class CurveProperty { Position, Rotation, Scale };
enum class Interpolation { Linear, Step };  // Step holds each key's value until the next key

// One animated channel of one node. Values are xyz for position, scale and Euler rotation
// (degrees, each component interpolated on its own so 0 -> 360 turns once), xyzw for a
// quaternion rotation (interpolated the short way). Before the first key and after the last
// the nearest key's value holds.
struct AnimationCurve {
    std::string path;  // child path from the animator's object, "" for the object itself
    CurveProperty property = CurveProperty::Position;
    bool euler = false;  // rotation keyed as Euler degrees rather than quaternions
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // seconds, strictly increasing, at least one
    std::vector<Vec4> values;  // one per time

    Vec4 Sample(float time) const;
    // Writes the sampled value into the node's local placement.
    void Apply(float time, Transform& target) const;
};

// At `time` clip seconds, calls the method registered as `method` on the animator's object
// with `text` (see animation_events.h).
struct AnimationEvent {
    double time = 0;
    std::string method;
    std::string text;
};

// An asset type: Assets::Load<AnimationClip>("Anim/Traps/Swing") reads Anim/Traps/Swing.json.
struct AnimationClip {
    static constexpr std::string_view kKind = "animation clip";
    static constexpr std::array<std::string_view, 1> kExtensions{".json"};
    // Parses the file (clip_loader.h has the format); null, with the reasons logged, when bad.
    static std::shared_ptr<AnimationClip> Decode(std::span<const uint8_t> bytes, const std::string& file);

    std::string name;  // the file it was loaded from, or where it sits in one, for messages
    std::string path;  // the file it was loaded from ("Anim/Traps/Swing.json"); empty if inline
    double length = 0;  // seconds of clip time; > 0 when looping
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time, file order kept among equal times

    // Clip time (seconds) shown at `elapsed` seconds of playback: wraps when looping,
    // clamps at the end otherwise.
    double ClipTime(double elapsed) const;

    // Appends the events that playback passes moving from `from` to `to` seconds since the
    // clip started (from <= to): for a looping clip every cycle places each event again, and
    // an event passes when from <= its place < to. For a clip that does not loop it is
    // from <= time < to, or from <= time <= to when `throughEnd` (playback reached the end).
    // Stops after maxCycles cycles of a looping clip and returns false then.
    bool EventsPassed(double from, double to, bool throughEnd, std::vector<const AnimationEvent*>& out,
                      long maxCycles = 1000) const;

    // Content warnings already logged for this clip (an unknown event method or a missing
    // node is reported once per clip, not every frame). Main thread only.
    mutable std::unordered_set<std::string> warned;
};

}  // namespace engine
