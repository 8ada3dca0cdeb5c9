/*
 * Samples keyframe curves onto transforms and places clips and their events in time. Apply writes
 * what Sample returns to the one transform property its curve drives. ClipTime wraps or clamps
 * elapsed time into the clip, while EventsPassed takes unwrapped times and works out the cycles
 * itself.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"

namespace engine {

namespace {
// Quat's constructor takes w first, while curve values keep it last.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
}  // namespace

Vec4 AnimationCurve::Sample(float time) const {
    if (times.empty()) return Vec4(0);
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // First key after time; the segment is [i - 1, i].
    size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const Vec4& a = values[i - 1];
    if (interpolation == Interpolation::Step) return a;
    const Vec4& b = values[i];
    // Never divides by zero, even with duplicate keys: upper_bound gives times[i - 1] <= time <
    // times[i].
    float t = (time - times[i - 1]) / (times[i] - times[i - 1]);
    if (property == CurveProperty::Rotation && !euler) {
        Quat q = math::Slerp(ToQuat(a), ToQuat(b), t);
        return Vec4(q.x, q.y, q.z, q.w);
    }
    return a + (b - a) * t;
}

void AnimationCurve::Apply(float time, Transform& target) const {
    Vec4 v = Sample(time);
    switch (property) {
        case CurveProperty::Position: target.SetLocalPosition(Vec3(v)); break;
        case CurveProperty::Scale: target.SetLocalScale(Vec3(v)); break;
        case CurveProperty::Rotation:
            target.SetLocalRotation(euler ? math::Euler(Vec3(v)) : ToQuat(v));
            break;
    }
}

double AnimationClip::ClipTime(double elapsed) const {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(elapsed, 0.0, length);
    double t = std::fmod(elapsed, length);
    // fmod keeps the sign: with length 2, -0.5 becomes 1.5.
    return t < 0 ? t + length : t;
}

bool AnimationClip::EventsPassed(double from, double to, bool throughEnd, std::vector<const AnimationEvent*>& out,
                                 long maxCycles) const {
    // True means no cycle was cut off, not that an event was found.
    if (events.empty() || to < from) return true;
    if (!loop || length <= 0) {
        for (const AnimationEvent& e : events) {
            if (e.time >= from && (e.time < to || (throughEnd && e.time <= to))) out.push_back(&e);
        }
        return true;
    }
    // One cycle back too: an event keyed at the very end sits where the next cycle begins.
    long first = std::max(0L, static_cast<long>(std::floor(from / length)) - 1);
    long last = static_cast<long>(std::floor(to / length));
    // Over the cap, the earliest cycles are kept and the result is false.
    if (last - first >= maxCycles) last = first + maxCycles - 1;
    for (long k = first; k <= last; ++k) {
        double base = static_cast<double>(k) * length;
        for (const AnimationEvent& e : events) {
            double at = base + e.time;
            // Half-open, so back-to-back windows report an event on their shared edge once.
            if (at >= from && at < to) out.push_back(&e);
        }
    }
    return last == static_cast<long>(std::floor(to / length));
}

}  // namespace engine
