/*
 * Builds the easing curves from a few ease-in shapes: the matching ease-out is the shape flipped
 * in both time and value, and InOut joins two half-size copies at the midpoint.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {
namespace {

// With Quad, 0.25 gives 0.125 and 0.75 gives 0.875.
float InOut(float t, float (*in)(float)) { return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f; }
float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Sine(float t) { return 1.0f - std::cos(t * math::kPi * 0.5f); }

}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN would pass through clamp, so non-finite progress counts as finished.
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Quad(t);
        case Ease::OutQuad: return 1.0f - Quad(1.0f - t);
        case Ease::InOutQuad: return InOut(t, Quad);
        case Ease::InCubic: return Cubic(t);
        case Ease::OutCubic: return 1.0f - Cubic(1.0f - t);
        case Ease::InOutCubic: return InOut(t, Cubic);
        case Ease::InSine: return Sine(t);
        case Ease::OutSine: return 1.0f - Sine(1.0f - t);
        case Ease::InOutSine: return InOut(t, Sine);
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            float u = t - 1.0f;
            // At t = 0, u is -1 and the sum cancels to 0; t = 0.5 already gives about 1.088.
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
    }
    return t;
}

const char* EaseName(Ease ease) {
    std::string_view name = EnumName(ease);
    return name.empty() ? "Unknown" : name.data();
}

}  // namespace engine
