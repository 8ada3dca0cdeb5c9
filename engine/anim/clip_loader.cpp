/*
 * Turns a clip's JSON into an AnimationClip. Decode passes bytes to LoadClipFromText, which parses
 * them and hands the value to LoadClipFromJson; a controller's inline clip enters at that last
 * step. Length is read before events because each event time is checked against it. Helpers log
 * their own error and return false, so a caller just drops the curve or event concerned; bad JSON,
 * a value that is not an object or an unusable length yields a null clip.
 */
#include "engine/anim/clip_loader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace engine {

using anim_json::Where;
using nlohmann::json;

namespace {

// Must run before any key is read, since property and euler decide how many numbers a key value
// has. "rotation" and "euler" both become CurveProperty::Rotation and differ only in the euler
// flag, so one path cannot have a curve of each.
bool ReadProperty(const json& obj, const Where& at, AnimationCurve& curve) {
    std::string name;
    if (!anim_json::ReadString(obj, at, "property", name, true)) return false;
    if (name == "position") {
        curve.property = CurveProperty::Position;
    } else if (name == "scale") {
        curve.property = CurveProperty::Scale;
    } else if (name == "rotation" || name == "euler") {
        curve.property = CurveProperty::Rotation;
        curve.euler = name == "euler";
    } else {
        at.Child("property").Error("expected \"position\", \"rotation\", \"euler\" or \"scale\", got \"" + name + "\"");
        return false;
    }
    return true;
}

// An absent field leaves the preset "linear" in name, while a value of the wrong type or an
// unlisted word fails the whole curve.
bool ReadInterpolation(const json& obj, const Where& at, AnimationCurve& curve) {
    std::string name = "linear";
    if (!anim_json::ReadString(obj, at, "interpolation", name, false)) return false;
    if (name != "linear" && name != "step") {
        at.Child("interpolation").Error("expected \"linear\" or \"step\", got \"" + name + "\"");
        return false;
    }
    curve.interpolation = name == "step" ? Interpolation::Step : Interpolation::Linear;
    return true;
}

// Quaternion keys take four numbers and are stored at unit length; position, scale and euler keys
// take three, and the fourth component stays 0.
bool ReadKeyValue(const json& key, const Where& at, const AnimationCurve& curve, Vec4& out) {
    auto it = key.find("value");
    if (it == key.end()) {
        at.Child("value").Error("missing");
        return false;
    }
    bool quat = curve.property == CurveProperty::Rotation && !curve.euler;
    float v[4] = {0, 0, 0, 0};
    if (!anim_json::ReadFloats(*it, at.Child("value"), quat ? 4 : 3, v)) return false;
    out = Vec4(v[0], v[1], v[2], v[3]);
    if (!quat) return true;
    // ReadFloats has already ensured that each component is finite, but the squares can still
    // overflow: a component of 1e30 gives an infinite length, which dividing would turn into a
    // useless rotation.
    float len = glm::length(out);
    if (len < math::kEpsilon || !std::isfinite(len)) {
        at.Child("value").Error("a rotation quaternion must not be zero");
        return false;
    }
    // For example, [0, 3, 0, 4] has length 5 and is stored as [0, 0.6, 0, 0.8].
    out /= len;
    return true;
}

// Appends to times and values together, after both have been checked, so the two arrays keep the
// same length and index i means the same key in each.
bool ReadKey(const json& key, const Where& at, AnimationCurve& curve) {
    if (!key.is_object()) {
        at.Error("expected an object with time and value");
        return false;
    }
    anim_json::WarnUnknownFields(key, at, {"time", "value"});
    double time = 0;
    Vec4 value;
    if (!anim_json::ReadNumber(key, at, "time", time, true)) return false;
    // Times must strictly increase: 0, 0.5, 0.5 fails at the third key, and with it the curve. The
    // first key has nothing to be compared with.
    if (!curve.times.empty() && time <= curve.times.back()) {
        at.Child("time").Error("key times must increase");
        return false;
    }
    if (!ReadKeyValue(key, at, curve, value)) return false;
    curve.times.push_back(static_cast<float>(time));
    curve.values.push_back(value);
    return true;
}

// Fills curve step by step, so on false it may be half filled and has to be thrown away. One bad
// key rejects the whole curve rather than leaving a gap in its motion.
bool ReadCurve(const json& obj, const Where& at, AnimationCurve& curve) {
    if (!obj.is_object()) {
        at.Error("expected an object");
        return false;
    }
    anim_json::WarnUnknownFields(obj, at, {"path", "property", "interpolation", "keys"});
    if (!anim_json::ReadString(obj, at, "path", curve.path, false)) return false;
    if (!ReadProperty(obj, at, curve) || !ReadInterpolation(obj, at, curve)) return false;
    auto keys = obj.find("keys");
    // An accepted curve therefore has at least one key.
    if (keys == obj.end() || !keys->is_array() || keys->empty()) {
        at.Child("keys").Error("expected a non-empty array of keys");
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        if (!ReadKey((*keys)[i], at.Child("keys").Index(i), curve)) return false;
    }
    return true;
}

// The names are indexed by the enum's numeric value, so their order has to follow CurveProperty.
std::string ChannelName(const AnimationCurve& c) {
    static const char* kNames[] = {"position", "rotation", "scale"};
    return "\"" + c.path + "\" " + kNames[static_cast<int>(c.property)];
}

void ReadCurves(const json& obj, const Where& at, AnimationClip& clip) {
    auto list = obj.find("curves");
    if (list == obj.end()) return;
    if (!list->is_array()) {
        at.Child("curves").Error("expected an array");
        return;
    }
    // Holds the channels already taken, one per path and property pair.
    std::set<std::pair<std::string, CurveProperty>> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        Where here = at.Child("curves").Index(i);
        AnimationCurve curve;
        if (!ReadCurve((*list)[i], here, curve)) continue;  // left out; the rest still plays
        // The first curve for a channel wins. A curve that failed to read never gets here, so it
        // does not block a later good one for the same channel.
        if (!seen.insert({curve.path, curve.property}).second) {
            here.Error("a second curve for " + ChannelName(curve) + " (left out)");
            continue;
        }
        clip.curves.push_back(std::move(curve));
    }
}

// Needs clip.length to be set already. The text field is optional; time and method are not.
bool ReadEvent(const json& obj, const Where& at, const AnimationClip& clip, AnimationEvent& e) {
    if (!obj.is_object()) {
        at.Error("expected an object");
        return false;
    }
    anim_json::WarnUnknownFields(obj, at, {"time", "method", "text"});
    if (!anim_json::ReadNumber(obj, at, "time", e.time, true)) return false;
    if (!anim_json::ReadString(obj, at, "method", e.method, true)) return false;
    if (!anim_json::ReadString(obj, at, "text", e.text, false)) return false;
    // ReadString accepts an empty string as present, so emptiness needs its own check.
    if (e.method.empty()) {
        at.Child("method").Error("must name a method");
        return false;
    }
    // Both ends are allowed: in a clip of length 1.2, an event at 1.2 is kept and one at 1.3 is
    // left out.
    if (e.time < 0 || e.time > clip.length) {
        at.Child("time").Error("outside the clip (0 to " + std::to_string(clip.length) + " s); it would never fire");
        return false;
    }
    return true;
}

void ReadEvents(const json& obj, const Where& at, AnimationClip& clip) {
    auto list = obj.find("events");
    if (list == obj.end()) return;
    if (!list->is_array()) {
        at.Child("events").Error("expected an array");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        AnimationEvent e;
        if (ReadEvent((*list)[i], at.Child("events").Index(i), clip, e)) clip.events.push_back(std::move(e));
    }
    // The file may list events in any order. The sort is stable, so events that share a time keep
    // their order in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// A bad length fails the clip, while a bad loop field only makes it play once. A length of 0 is
// accepted for a clip that does not loop.
bool ReadLength(const json& obj, const Where& at, AnimationClip& clip) {
    if (!anim_json::ReadNumber(obj, at, "length", clip.length, true)) return false;
    if (clip.length < 0) {
        at.Child("length").Error("must not be negative");
        return false;
    }
    if (!anim_json::ReadBool(obj, at, "loop", clip.loop)) clip.loop = false;
    if (clip.loop && clip.length <= 0) {
        at.Child("loop").Error("a looping clip needs a length above 0 (plays once)");
        clip.loop = false;
    }
    return true;
}

}  // namespace

// Returns null only for a value that is not an object or a bad length; otherwise the clip holds
// whichever curves and events passed, possibly none.
std::shared_ptr<AnimationClip> LoadClipFromJson(const json& value, const Where& at, std::string name) {
    if (!value.is_object()) {
        at.Error("expected a clip object");
        return nullptr;
    }
    anim_json::WarnUnknownFields(value, at, {"length", "loop", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (!ReadLength(value, at, *clip)) return nullptr;
    ReadCurves(value, at, *clip);
    ReadEvents(value, at, *clip);
    return clip;
}

std::shared_ptr<AnimationClip> LoadClipFromText(std::string_view text, std::string_view source) {
    Where at{source, ""};
    // The false argument turns exceptions off: malformed text comes back as a discarded value,
    // which is tested next.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        at.Error("not valid JSON");
        return nullptr;
    }
    return LoadClipFromJson(value, at, std::string(source));
}

// The view carries its own size, so bytes need no terminating zero. file serves as the source in
// messages and as the clip's name, and becomes its path once loading has succeeded.
std::shared_ptr<AnimationClip> AnimationClip::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    auto clip = LoadClipFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    if (clip) clip->path = file;
    return clip;
}

}  // namespace engine
