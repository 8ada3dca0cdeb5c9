// player/gesture: how far a normalised stroke lies from a pattern stroke, and the 0..1 score.
// Pure functions on point lists; no state, callable from any thread.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace game::GestureRecognizer {

// Distances: smaller is better. score() folds them into 0..1, larger is better.
struct Score {
    float positionDistance = 0;
    float curvatureDistance = 0;
    float angleDistance = 0;

    // clamp01((4 f(position) + f(curvature) + f(angle)) / 6), f(d) = clamp01(1 - d / 50).
    float score() const;
    // All three distances at the largest finite float: score 0.
    static Score MaxDistance();
    void InitMax() { *this = MaxDistance(); }
};

// Comparisons look only at score().
inline bool operator>(const Score& a, const Score& b) {
    return a.score() > b.score();
}
inline bool operator<(const Score& a, const Score& b) {
    return a.score() < b.score();
}
inline bool operator>=(const Score& a, const Score& b) {
    return a.score() >= b.score();
}
inline bool operator<=(const Score& a, const Score& b) {
    return a.score() <= b.score();
}

using Points = std::span<const engine::Vec2>;

// Angle in 0..360 degrees of the chord from one point to another.
float ChordAngle(engine::Vec2 from, engine::Vec2 to);
// Shortest signed angle in degrees from one direction to another, in (-180, 180].
float DeltaAngle(float fromDegrees, float toDegrees);
// Per point: angle in 0..360 degrees of the chord from point i-10 to point i+10 (clamped).
std::vector<float> Directions(Points points);
// Per point: turn in degrees between the chords (i-10 -> i) and (i -> i+10); 10 zeros at each end.
std::vector<float> Curvatures(Points points);

// The sums below run over the points of a; b needs at least as many (extra points are ignored).
float PositionDistance(Points a, Points b);
float AngleDistance(Points a, Points b);
float CurvatureDistance(Points a, Points b);

// Open lists compare point by point. A closed b is also tried from every start point (wrapping,
// start repeated at the end) and the best shift is kept.
Score ListScore(Points a, Points b, bool closed);

}  // namespace game::GestureRecognizer
