#include "game/player/gesture/line_match.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::GestureRecognizer {
namespace {

using engine::Vec2;

constexpr int kSpan = 10;  // points either side of a chord, as in gesture_score.cpp
constexpr float kSqrt2 = 1.4142135f;
constexpr int kWidth = 4;       // start points compared at once
constexpr int kCheckEvery = 8;  // points between two looks at the bound

// Four floats with the IEEE operations the score uses; every lane rounds exactly as a scalar
// float would, so a lane's sums equal the plain loop's.
#if defined(__SSE2__)
struct Lanes {
    __m128 v;
    static Lanes Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Lanes Set(float f) { return {_mm_set1_ps(f)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
};
struct Mask {
    __m128 v;
    unsigned Bits() const { return static_cast<unsigned>(_mm_movemask_ps(v)); }
};
inline Lanes operator+(Lanes a, Lanes b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline Lanes operator-(Lanes a, Lanes b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline Lanes operator*(Lanes a, Lanes b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline Lanes operator/(Lanes a, Lanes b) {
    return {_mm_div_ps(a.v, b.v)};
}
inline Lanes Sqrt(Lanes a) {
    return {_mm_sqrt_ps(a.v)};
}
inline Lanes Abs(Lanes a) {
    return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)};
}
inline Mask operator<(Lanes a, Lanes b) {
    return {_mm_cmplt_ps(a.v, b.v)};
}
inline Mask operator>(Lanes a, Lanes b) {
    return {_mm_cmpgt_ps(a.v, b.v)};
}
inline Mask operator>=(Lanes a, Lanes b) {
    return {_mm_cmpge_ps(a.v, b.v)};
}
inline Lanes Select(Mask m, Lanes yes, Lanes no) {
    return {_mm_or_ps(_mm_and_ps(m.v, yes.v), _mm_andnot_ps(m.v, no.v))};
}
#else
struct Lanes {
    std::array<float, kWidth> v;
    static Lanes Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static Lanes Set(float f) { return {{f, f, f, f}}; }
    void Store(float* p) const { std::copy(v.begin(), v.end(), p); }
};
struct Mask {
    std::array<bool, kWidth> v;
    unsigned Bits() const {
        unsigned bits = 0;
        for (int l = 0; l < kWidth; ++l) bits |= unsigned(v[l]) << l;
        return bits;
    }
};
template <class Op>
inline Lanes Each(Lanes a, Lanes b, Op op) {
    Lanes out;
    for (int l = 0; l < kWidth; ++l) out.v[l] = op(a.v[l], b.v[l]);
    return out;
}
template <class Op>
inline Mask Test(Lanes a, Lanes b, Op op) {
    Mask out;
    for (int l = 0; l < kWidth; ++l) out.v[l] = op(a.v[l], b.v[l]);
    return out;
}
inline Lanes operator+(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x + y; });
}
inline Lanes operator-(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x - y; });
}
inline Lanes operator*(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x * y; });
}
inline Lanes operator/(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x / y; });
}
inline Lanes Sqrt(Lanes a) {
    return Each(a, a, [](float x, float) { return std::sqrt(x); });
}
inline Lanes Abs(Lanes a) {
    return Each(a, a, [](float x, float) { return std::abs(x); });
}
inline Mask operator<(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x < y; });
}
inline Mask operator>(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x > y; });
}
inline Mask operator>=(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x >= y; });
}
inline Lanes Select(Mask m, Lanes yes, Lanes no) {
    for (int l = 0; l < kWidth; ++l) no.v[l] = m.v[l] ? yes.v[l] : no.v[l];
    return no;
}
#endif

inline Lanes Clamp01(Lanes v) {
    Lanes zero = Lanes::Set(0), one = Lanes::Set(1);
    return Select(v < zero, zero, Select(one < v, one, v));  // std::clamp's order of tests
}

inline Lanes Closeness(Lanes distance) {
    return Clamp01(Lanes::Set(1) - distance / Lanes::Set(50));
}

// Score::score() of partial sums. The sums only grow, so this never falls below the final score.
inline Lanes Bound(Lanes position, Lanes curvature, Lanes angle) {
    Lanes sum = Lanes::Set(4) * Closeness(position) + Closeness(curvature) + Closeness(angle);
    return Clamp01(sum / Lanes::Set(6));
}

// |DeltaAngle(from, to)| / 360 for directions in 0..360, where the difference is at most a
// turn and DeltaAngle's fmod can only meet a whole turn (which it maps to zero).
inline Lanes AngleTerm(Lanes from, Lanes to) {
    Lanes d = to - from, turn = Lanes::Set(360);
    d = Select(Abs(d) >= turn, Lanes::Set(0), d);
    d = Select(d < Lanes::Set(0), d + turn, d);
    d = Select(d > Lanes::Set(180), d - turn, d);
    return Abs(d) / turn;
}

size_t Wrap(int k, int n) {
    return static_cast<size_t>(((k % n) + n) % n);
}

bool IsInner(int j, int n) {
    return j >= kSpan && j + kSpan <= n;  // chords of a shifted copy (n + 1 points) that stay inside
}

}  // namespace

MeasuredLine::MeasuredLine(Points points) : direction(Directions(points)), curvature(Curvatures(points)) {
    for (Vec2 p : points) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
}

struct PreparedLine::Block {
    unsigned alive = 0;  // lanes that reached the end at or above the bar
    float position[kWidth], curvature[kWidth], angle[kWidth];
};

PreparedLine::PreparedLine(Points linePoints, bool closedLine)
    : points(linePoints.begin(), linePoints.end()),
      closed(closedLine),
      n(static_cast<int>(linePoints.size())) {
    if (n < 2 * kSpan + 1) return;  // too short for the fast comparison: ListScore instead
    if (!closed) {
        x.resize(n);
        y.resize(n);
        for (int i = 0; i < n; ++i) x[i] = points[i].x, y[i] = points[i].y;
        direction = Directions(points);
        curvature = Curvatures(points);
        return;
    }
    // Per point of the loop, then laid out three turns long so start + j never wraps.
    std::vector<float> loopDirection(n), loopCurvature(n);
    for (int k = 0; k < n; ++k) {
        Vec2 back = points[Wrap(k - kSpan, n)], at = points[k], ahead = points[Wrap(k + kSpan, n)];
        loopDirection[k] = ChordAngle(back, ahead);
        loopCurvature[k] = DeltaAngle(ChordAngle(back, at), ChordAngle(at, ahead));
    }
    size_t length = 3 * static_cast<size_t>(n) + kWidth;
    for (size_t t = 0; t < length; ++t) {
        size_t k = t % n;
        x.push_back(points[k].x);
        y.push_back(points[k].y);
        direction.push_back(loopDirection[k]);
        curvature.push_back(loopCurvature[k]);
    }
    // Start points past the last one only fill unused lanes.
    edgeColumns = n + kWidth;
    for (int j = 0; j < n; ++j) {
        if (IsInner(j, n)) continue;
        for (int s = 0; s < edgeColumns; ++s) {
            auto shifted = [&](int t) { return points[Wrap(s + t, n)]; };
            edgeDirection.push_back(
                ChordAngle(shifted(std::max(j - kSpan, 0)), shifted(std::min(j + kSpan, n))));
        }
    }
}

bool PreparedLine::Fits(const MeasuredLine& drawn) const {
    return n >= 2 * kSpan + 1 && static_cast<int>(drawn.Size()) == n;
}

PreparedLine::Block PreparedLine::CompareBlock(const MeasuredLine& a, int first, unsigned lanes,
                                               float bar) const {
    Lanes zero = Lanes::Set(0), sqrt2 = Lanes::Set(kSqrt2), turn = Lanes::Set(360), limit = Lanes::Set(bar);
    Lanes position = zero, curv = zero, angle = zero;
    Block out;
    out.alive = lanes;
    // The position sums alone bound the score too, at a quarter of the work; most start points
    // fall below the bar on them and never need their directions.
    for (int j = 0; j < n; ++j) {
        size_t at = static_cast<size_t>(first + j);
        Lanes dx = Lanes::Set(a.x[j]) - Lanes::Load(&x[at]), dy = Lanes::Set(a.y[j]) - Lanes::Load(&y[at]);
        position = position + Sqrt(dx * dx + dy * dy) / sqrt2;
        if (j % kCheckEvery == kCheckEvery - 1 || j == n - 1) {
            out.alive &= (Bound(position, zero, zero) >= limit).Bits();
            if (!out.alive) return out;
        }
    }
    position = zero;
    int edgeRow = 0;
    for (int j = 0; j < n; ++j) {
        size_t at = static_cast<size_t>(first + j);
        Lanes dx = Lanes::Set(a.x[j]) - Lanes::Load(&x[at]), dy = Lanes::Set(a.y[j]) - Lanes::Load(&y[at]);
        position = position + Sqrt(dx * dx + dy * dy) / sqrt2;
        bool inner = IsInner(j, n);
        Lanes towards =
            inner ? Lanes::Load(&direction[at])
                  : Lanes::Load(&edgeDirection[static_cast<size_t>(edgeRow++) * edgeColumns + first]);
        angle = angle + AngleTerm(Lanes::Set(a.direction[j]), towards);
        Lanes turning = inner ? Lanes::Load(&curvature[at]) : zero;
        curv = curv + Abs(Lanes::Set(a.curvature[j]) - turning) / turn;
        if (j % kCheckEvery == kCheckEvery - 1) {
            out.alive &= (Bound(position, curv, angle) >= limit).Bits();
            if (!out.alive) return out;
        }
    }
    out.alive &= (Bound(position, curv, angle) >= limit).Bits();
    position.Store(out.position);
    curv.Store(out.curvature);
    angle.Store(out.angle);
    return out;
}

std::optional<Score> PreparedLine::CompareOpen(const MeasuredLine& a, float bar) const {
    Score s{0, 0, 0};
    for (int i = 0; i < n; ++i) s.positionDistance += glm::length(Vec2(a.x[i], a.y[i]) - points[i]) / kSqrt2;
    for (int i = 0; i < n; ++i) s.curvatureDistance += std::abs(a.curvature[i] - curvature[i]) / 360.0f;
    for (int i = 0; i < n; ++i)
        s.angleDistance += std::abs(DeltaAngle(a.direction[i], direction[i])) / 360.0f;
    if (s.score() < bar) return std::nullopt;
    return s;
}

std::optional<Score> PreparedLine::Compare(const MeasuredLine& a, float bar) const {
    assert(Fits(a));
    if (!closed) return CompareOpen(a, bar);
    std::optional<Score> best;
    for (int first = 0; first < n; first += kWidth) {
        float limit = best ? std::max(bar, best->score()) : bar;
        unsigned lanes = first + kWidth <= n ? (1u << kWidth) - 1 : (1u << (n - first)) - 1;
        Block block = CompareBlock(a, first, lanes, limit);
        for (int l = 0; l < kWidth; ++l) {
            if (!(block.alive & (1u << l))) continue;
            Score s{block.position[l], block.curvature[l], block.angle[l]};
            // In start-point order: the first of equal scores stays, as in the plain search.
            if (!best || s > *best) best = s;
        }
    }
    return best;
}

int PreparedLine::GuessShift(const MeasuredLine& a) const {
    // Squared distances at four points a quarter of the line apart, four start points at once.
    int best = 0;
    float bestSum = 0;
    for (int first = 0; first < n; first += kWidth) {
        Lanes sum = Lanes::Set(0);
        for (int q = 0; q < 4; ++q) {
            size_t j = static_cast<size_t>(q * n / 4), at = first + j;
            Lanes dx = Lanes::Set(a.x[j]) - Lanes::Load(&x[at]),
                  dy = Lanes::Set(a.y[j]) - Lanes::Load(&y[at]);
            sum = sum + dx * dx + dy * dy;
        }
        float sums[kWidth];
        sum.Store(sums);
        for (int l = 0; l < kWidth && first + l < n; ++l) {
            if (first + l == 0 || sums[l] < bestSum) best = first + l, bestSum = sums[l];
        }
    }
    return best;
}

Score PreparedLine::Guess(const MeasuredLine& a) const {
    assert(Fits(a));
    if (!closed) return Score::MaxDistance();  // one comparison only: nothing to gain from a guess
    Block block = CompareBlock(a, GuessShift(a), 1u, 0);
    return {block.position[0], block.curvature[0], block.angle[0]};
}

}  // namespace game::GestureRecognizer
