#include "game/player/gesture/gesture_score.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

namespace game::GestureRecognizer {
namespace {

using engine::Vec2;

constexpr int kSpan = 10;  // points either side used for directions and curvature
constexpr float kSqrt2 = 1.4142135f;

float Closeness(float distance) {
    return engine::math::Clamp01(1.0f - distance / 50.0f);
}

size_t Compared(Points a, Points b) {
    assert(b.size() >= a.size());
    return std::min(a.size(), b.size());
}

}  // namespace

float ChordAngle(Vec2 from, Vec2 to) {
    float degrees = std::atan2(to.y - from.y, to.x - from.x) * engine::math::kRad2Deg;
    return degrees < 0 ? degrees + 360.0f : degrees;
}

float Score::score() const {
    float sum = 4 * Closeness(positionDistance) + Closeness(curvatureDistance) + Closeness(angleDistance);
    return engine::math::Clamp01(sum / 6.0f);
}

Score Score::MaxDistance() {
    constexpr float kMax = std::numeric_limits<float>::max();
    return {kMax, kMax, kMax};
}

float DeltaAngle(float fromDegrees, float toDegrees) {
    float delta = toDegrees - fromDegrees;
    if (std::abs(delta) >= 360.0f) delta = std::fmod(delta, 360.0f);  // below a turn fmod changes nothing
    if (delta < 0) delta += 360.0f;
    return delta > 180.0f ? delta - 360.0f : delta;
}

std::vector<float> Directions(Points points) {
    std::vector<float> out(points.size());
    int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
        out[i] = ChordAngle(points[std::max(i - kSpan, 0)], points[std::min(i + kSpan, n - 1)]);
    return out;
}

std::vector<float> Curvatures(Points points) {
    int n = static_cast<int>(points.size());
    bool inner = n > 2 * kSpan;
    std::vector<float> out(inner ? points.size() : 2 * kSpan, 0.0f);  // a short list: 20 zeros
    if (inner) {
        // The chord leaving point i is the one arriving at i + kSpan: each measured once.
        std::vector<float> chord(static_cast<size_t>(n - kSpan));
        for (int k = 0; k + kSpan < n; ++k) chord[k] = ChordAngle(points[k], points[k + kSpan]);
        for (int i = kSpan; i <= n - kSpan - 1; ++i) out[i] = DeltaAngle(chord[i - kSpan], chord[i]);
    }
    return out;
}

float PositionDistance(Points a, Points b) {
    float sum = 0;
    for (size_t i = 0, n = Compared(a, b); i < n; ++i) sum += glm::length(a[i] - b[i]) / kSqrt2;
    return sum;
}

float AngleDistance(Points a, Points b) {
    std::vector<float> da = Directions(a), db = Directions(b);
    float sum = 0;
    for (size_t i = 0, n = Compared(a, b); i < n; ++i) sum += std::abs(DeltaAngle(da[i], db[i])) / 360.0f;
    return sum;
}

float CurvatureDistance(Points a, Points b) {
    std::vector<float> ca = Curvatures(a), cb = Curvatures(b);
    // Short lists yield 20 zeros whatever their length; compare only what both hold.
    size_t n = std::min({Compared(a, b), ca.size(), cb.size()});
    float sum = 0;
    for (size_t i = 0; i < n; ++i) sum += std::abs(ca[i] - cb[i]) / 360.0f;
    return sum;
}

namespace {

Score OpenScore(Points a, Points b) {
    return {PositionDistance(a, b), CurvatureDistance(a, b), AngleDistance(a, b)};
}

// A closed line read from start point s: b(s), b(s+1), ... wrapping, b(s) again at the end.
// Chords that do not reach past either end of that reading are the same for every s, so they
// are measured once; the result equals comparing each shifted copy in full.
struct Loop {
    Points b;
    int n;
    std::vector<float> direction;  // chord (k-10 -> k+10), wrapping, by index into b
    std::vector<float> curvature;  // turn at k, wrapping

    explicit Loop(Points points) : b(points), n(static_cast<int>(points.size())) {
        for (int k = 0; k < n; ++k) {
            Vec2 back = b[Wrap(k - kSpan)], at = b[k], ahead = b[Wrap(k + kSpan)];
            direction.push_back(ChordAngle(back, ahead));
            curvature.push_back(DeltaAngle(ChordAngle(back, at), ChordAngle(at, ahead)));
        }
    }
    size_t Wrap(int k) const { return static_cast<size_t>(((k % n) + n) % n); }
    Vec2 Shifted(int s, int j) const { return b[Wrap(s + j)]; }
};

// The open triple of (a, shifted copy s) with a's directions and curvature given.
Score ShiftedScore(Points a, const std::vector<float>& da, const std::vector<float>& ca, const Loop& loop,
                   int s) {
    int m = loop.n + 1, count = static_cast<int>(a.size());  // the shifted copy has m points
    Score out{0, 0, 0};
    for (int j = 0; j < count; ++j) {
        out.positionDistance += glm::length(a[j] - loop.Shifted(s, j)) / kSqrt2;
        bool inside = j >= kSpan && j + kSpan <= m - 1;
        float db = inside ? loop.direction[loop.Wrap(s + j)]
                          : ChordAngle(loop.Shifted(s, std::max(j - kSpan, 0)),
                                       loop.Shifted(s, std::min(j + kSpan, m - 1)));
        out.angleDistance += std::abs(DeltaAngle(da[j], db)) / 360.0f;
        float cb = inside ? loop.curvature[loop.Wrap(s + j)] : 0.0f;
        out.curvatureDistance += std::abs(ca[j] - cb) / 360.0f;
    }
    return out;
}

Score ShiftedScoreInFull(Points a, Points b, size_t s) {
    size_t n = b.size();
    std::vector<Vec2> shifted(n + 1);
    for (size_t k = 0; k <= n; ++k) shifted[k] = b[(s + k) % n];
    return OpenScore(a, shifted);
}

}  // namespace

Score ListScore(Points a, Points b, bool closed) {
    if (!closed) return OpenScore(a, b);
    if (b.empty()) return {0, 0, 0};
    assert(b.size() + 1 >= a.size());
    // The shortcut needs a copy long enough to have inner points and no more points in a.
    bool shortcut = b.size() >= 2 * kSpan && a.size() <= b.size() + 1;
    std::optional<Loop> loop;
    std::vector<float> da, ca;
    if (shortcut) {
        loop.emplace(b);
        da = Directions(a);
        ca = Curvatures(a);
    }
    Score best;
    for (size_t s = 0; s < b.size(); ++s) {
        Score candidate =
            shortcut ? ShiftedScore(a, da, ca, *loop, static_cast<int>(s)) : ShiftedScoreInFull(a, b, s);
        if (s == 0 || candidate > best) best = candidate;
    }
    return best;
}

}  // namespace game::GestureRecognizer
