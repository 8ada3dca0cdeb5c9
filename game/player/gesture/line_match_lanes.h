// player/gesture: the part of line_match.cpp that works on lanes of start points, written once
// for any lane width L (Lanes, four; WideLanes, eight). Included by line_match.cpp and, built for
// AVX2, by line_match_wide.cpp: its helpers are local to each, so neither build's code can stand
// in for the other's. Per start point every width does the same float operations in the same
// order, so the bounds and scores are the same bit for bit; only how many start points share a
// block, and so which are finished, differs.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "game/player/gesture/float_lanes.h"
#include "game/player/gesture/line_match.h"

namespace game::GestureRecognizer {
namespace {

constexpr int kSpan = 10;  // points either side of a chord, as in gesture_score.cpp
constexpr float kSqrt2 = 1.4142135f;
constexpr int kRun = 10;          // points per run of the bounds a comparison of a block refines
constexpr int kCoarseRun = 20;    // points per run of the first bounds of every start point
constexpr int kMaxBounded = 200;  // the bounds' error margins below hold for lines up to this long
constexpr int kMaxRuns = kMaxBounded / kRun + 1;
constexpr float kUsed = -std::numeric_limits<float>::infinity();  // a start point already compared

// The bounds rest on three facts about the sums of a start point, each over its terms:
// positions: sum |a_j - b_j| >= |sum a_j - sum b_j| over any run of points;
// directions: the turn between two directions is at least the distance between their unit
//   vectors (in radians: an arc is longer than its chord), so per run as above, divided by 2 pi;
// turns: sum |ca_j - cb_j| >= |sum ca_j - sum cb_j| over any run.
// Floats round, so each bound is lowered by kSlack (the rounding of the run sums of at most
// kMaxBounded points in the unit square is below a hundredth of it) and then by the relative
// kShrink, larger than the relative rounding of the score's own sums. Score::score() only grows
// as a distance shrinks, float rounding included, so the bounds' score is at least the score.
constexpr float kSlack = 0.01f;
constexpr float kShrink = 1.0f - 1.0f / 4096;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Points kSpan .. n - kSpan: where a shifted copy's directions and turns come from the loop's own.
constexpr int InnerBegin() {
    return kSpan;
}
constexpr int InnerEnd(int n) {
    return n - kSpan + 1;
}
// Runs of length points from the start of a range; the last takes the rest, so it has up to
// twice as many and run r always starts at r * length into the range.
constexpr int RunEnd(int begin, int end, int length) {
    return end - begin < 2 * length ? end : begin + length;
}

template <class L>
inline L Clamp01(L v) {
    L zero = L::Set(0), one = L::Set(1);
    return Select(v < zero, zero, Select(one < v, one, v));  // std::clamp's order of tests
}

template <class L>
inline L Closeness(L distance) {
    return Clamp01(L::Set(1) - distance / L::Set(50));
}

// Score::score() of partial sums. The sums only grow, so this never falls below the final score.
template <class L>
inline L Bound(L position, L curvature, L angle) {
    L sum = L::Set(4) * Closeness(position) + Closeness(curvature) + Closeness(angle);
    return Clamp01(sum / L::Set(6));
}

// |DeltaAngle(from, to)| / 360 for directions in 0..360, bit for bit. The difference d is within
// a turn; DeltaAngle maps a whole turn to zero, adds a turn below zero and takes one off above
// 180. Here t is d, a turn added below zero, and the result min(t, 360 - t): for t above 180,
// 360 - t is exact (the two are within a factor of two), so it is the same number as
// |t - 360|; for t up to 180, 360 - t is at least 180 and t is kept.
template <class L>
inline L AngleTerm(L from, L to) {
    L d = to - from, turn = L::Set(360);
    L t = d + Where(d < L::Set(0), turn);
    return Min(t, turn - t) / turn;
}

template <class L>
inline L Lowered(L bound) {
    return Max(bound - L::Set(kSlack), L::Set(0)) * L::Set(kShrink);
}

// Score::score() of the lowered distances, or more: no clamp that could only lower it (the
// distances are not negative, and a bound above 1 is still a bound) and a product by a float
// just under 1/50 for the division. Each float operation rounds monotonically, so with the
// lowered distances no larger than the score's own sums, this is no lower than the score.
static_assert(1.0f / 50 < 1.0 / 50, "the bound divides by a little less than the score does");
template <class L>
inline L LoweredBound(L position, L curvature, L angle) {
    const L zero = L::Set(0), one = L::Set(1), perDistance = L::Set(1.0f / 50);
    auto closeness = [&](L d) { return Max(one - Lowered(d) * perDistance, zero); };
    L sum = L::Set(4) * closeness(position) + closeness(curvature) + closeness(angle);
    return sum / L::Set(6);
}

// The bounds' score of the three unscaled run sums.
template <class L>
inline L RunBound(L position, L heading, L turn) {
    const L toPosition = L::Set(1 / kSqrt2), toTurn = L::Set(1.0f / 360),
            toAngle = L::Set(static_cast<float>(1 / (360 * kDegToRad)));
    return LoweredBound(position * toPosition, turn * toTurn, heading * toAngle);
}

// Calls add(run, kind, term) for every run of a block of start points from first on, last run
// first: kind 0 is positions (ForEachPositionRun), 1 directions and 2 turns (ForEachInnerRun),
// each term as the bounds' note above has it, unscaled. The drawing's sums are kept kWidth times.
template <class L, class Add>
inline void ForEachPositionRun(const RunSums& drawn, const LoopRunSums& loop, int first, Add&& add) {
    const size_t runs = drawn.x.size() / kWidth, length = static_cast<size_t>(loop.length);
    auto term = [&](size_t r, const float* x, const float* y) {
        L dx = L::Spread(&drawn.x[r * kWidth]) - L::Load(x),
          dy = L::Spread(&drawn.y[r * kWidth]) - L::Load(y);
        add(r, 0, Sqrt(dx * dx + dy * dy));
    };
    term(runs - 1, loop.x.last.data() + first, loop.y.last.data() + first);
    const float *x = loop.x.run.data() + first, *y = loop.y.run.data() + first;
    for (size_t r = runs - 1; r-- > 0;) term(r, x + r * length, y + r * length);
}

template <class L, class Add>
inline void ForEachInnerRun(const RunSums& drawn, const LoopRunSums& loop, int first, Add&& add) {
    const size_t runs = drawn.turn.size() / kWidth, length = static_cast<size_t>(loop.length);
    auto term = [&](size_t r, const float* hx, const float* hy, const float* turn) {
        size_t own = r * kWidth;
        L dx = L::Spread(&drawn.headX[own]) - L::Load(hx), dy = L::Spread(&drawn.headY[own]) - L::Load(hy);
        add(r, 1, Sqrt(dx * dx + dy * dy));
        add(r, 2, Abs(L::Spread(&drawn.turn[own]) - L::Load(turn)));
    };
    term(runs - 1, loop.headX.last.data() + first, loop.headY.last.data() + first,
         loop.turn.last.data() + first);
    const size_t begin = static_cast<size_t>(InnerBegin() + first);
    const float *hx = loop.headX.run.data() + begin, *hy = loop.headY.run.data() + begin,
                *turn = loop.turn.run.data() + begin;
    for (size_t r = runs - 1; r-- > 0;) term(r, hx + r * length, hy + r * length, turn + r * length);
}

// The L::kCount floats from at on, and the last when fewer are left (the lanes past them are
// spares).
template <class L>
inline L LoadBlock(std::span<const float> values, size_t at) {
    constexpr size_t width = L::kCount;
    if (at + width <= values.size()) return L::Load(&values[at]);
    float block[width];
    for (size_t l = 0; l < width; ++l) block[l] = values[std::min(at + l, values.size() - 1)];
    return L::Load(block);
}

template <class L>
inline void StoreBlock(L lanes, std::span<float> values, size_t at) {
    constexpr size_t width = L::kCount;
    if (at + width <= values.size()) return lanes.Store(&values[at]);
    float block[width];
    lanes.Store(block);
    std::copy(block, block + (values.size() - at), &values[at]);
}

template <class L>
inline float Largest(L lanes) {
    float block[L::kCount];
    lanes.Store(block);
    return *std::max_element(block, block + L::kCount);
}

// Where the largest value is first found (as std::max_element): the largest a block at a time,
// then the first block that holds it.
template <class L>
int FirstLargest(std::span<const float> values) {
    constexpr size_t width = L::kCount;
    L largest = LoadBlock<L>(values, 0);
    for (size_t at = width; at < values.size(); at += width) largest = Max(largest, LoadBlock<L>(values, at));
    const L top = L::Set(Largest(largest));
    for (size_t at = 0; at < values.size(); at += width) {
        if (unsigned found = (LoadBlock<L>(values, at) >= top).Bits())
            return static_cast<int>(at) + std::countr_zero(found);
    }
    return 0;  // only with a NaN, which no bound is
}

}  // namespace

template <class L>
struct PreparedLine::Block {
    unsigned alive = 0;  // lanes that reached the end at or above the bar
    float position[L::kCount], curvature[L::kCount], angle[L::kCount];
};

// What the runs of a block of start points add at least to each sum, unscaled, summed from each
// run to the end: rest[r] covers the runs from r on, rest[count] is zero.
template <class L>
struct PreparedLine::Rests {
    L position[kMaxRuns + 1], heading[kMaxRuns + 1], turn[kMaxRuns + 1];
    size_t positionRuns = 0, innerRuns = 0;

    // A bound of the score from the exact sums of the first j points (in the score's units)
    // and the runs after them.
    L Limit(L positionSum, L turnSum, L angleSum, int j) const {
        size_t p = std::min(static_cast<size_t>((j + kRun - 1) / kRun), positionRuns);
        size_t i = j <= InnerBegin()
                       ? 0
                       : std::min(static_cast<size_t>((j - InnerBegin() + kRun - 1) / kRun), innerRuns);
        const L toPosition = L::Set(1 / kSqrt2), toTurn = L::Set(1.0f / 360),
                toAngle = L::Set(static_cast<float>(1 / (360 * kDegToRad)));
        return LoweredBound(positionSum + position[p] * toPosition, turnSum + turn[i] * toTurn,
                            angleSum + heading[i] * toAngle);
    }
};

template <class L>
void PreparedLine::RestsAt(const MeasuredLine& a, int first, Rests<L>& out) const {
    out.positionRuns = a.fine.x.size() / kWidth;
    out.innerRuns = a.fine.turn.size() / kWidth;
    // The running sums stay in registers: each rest is one addition after the next one's.
    L sums[3] = {L::Set(0), L::Set(0), L::Set(0)};
    L* rest[3] = {out.position, out.heading, out.turn};
    out.position[out.positionRuns] = out.heading[out.innerRuns] = out.turn[out.innerRuns] = sums[0];
    auto add = [&](size_t r, int kind, L term) {
        sums[kind] = sums[kind] + term;
        rest[kind][r] = sums[kind];
    };
    ForEachPositionRun<L>(a.fine, fine, first, add);
    ForEachInnerRun<L>(a.fine, fine, first, add);
}

template <class L>
L PreparedLine::BoundAt(const MeasuredLine& a, int first, L positionSum) const {
    L sums[3] = {positionSum, L::Set(0), L::Set(0)};
    ForEachInnerRun<L>(a.coarse, coarse, first,
                       [&](size_t, int kind, L term) { sums[kind] = sums[kind] + term; });
    return RunBound(sums[0], sums[1], sums[2]);
}

template <class L>
PreparedLine::Block<L> PreparedLine::CompareBlock(const MeasuredLine& a, int first, unsigned lanes,
                                                  float bar) const {
    L zero = L::Set(0), sqrt2 = L::Set(kSqrt2), turn = L::Set(360), limit = L::Set(bar);
    L position = zero, curv = zero, angle = zero;
    Block<L> out;
    out.alive = lanes;
    // Every run of points the partial sums plus what the remaining runs add at least bound the
    // score; without runs, the partial sums alone.
    bool bounded = !fine.x.run.empty() && a.Boundable();
    Rests<L> rests;
    if (bounded) {
        RestsAt(a, first, rests);  // the finer runs alone may already rule start points out
        out.alive &= (rests.Limit(zero, zero, zero, 0) >= limit).Bits();
        if (!out.alive) return out;
    }
    auto check = [&](int done) {
        L bound = bounded ? rests.Limit(position, curv, angle, done) : Bound(position, curv, angle);
        out.alive &= (bound >= limit).Bits();
        return out.alive != 0;
    };
    // Point j of the drawing against point start + j of each start point's copy, in order; the
    // copy's own directions and turns where its chords stay inside, the edge chords elsewhere.
    const float* edge = edgeDirection.data() + first;
    auto step = [&](int j, auto inner) {
        size_t at = static_cast<size_t>(first + j);
        const float* own = &a.wide[static_cast<size_t>(j) * 4 * kWidth];
        L dx = L::Spread(own) - L::Load(&x[at]), dy = L::Spread(own + kWidth) - L::Load(&y[at]);
        position = position + Sqrt(dx * dx + dy * dy) / sqrt2;
        L towards;
        if constexpr (decltype(inner)::value) {
            towards = L::Load(&direction[at]);
        } else {
            towards = L::Load(edge);
            edge += edgeColumns;
        }
        angle = angle + AngleTerm(L::Spread(own + 2 * kWidth), towards);
        // Outside the inner points both turns are zero (Curvatures' ends, and a shifted copy's
        // edge), so the term is +0 and adding it leaves the sum as it is.
        if constexpr (decltype(inner)::value)
            curv = curv + Abs(L::Spread(own + 3 * kWidth) - L::Load(&curvature[at])) / turn;
    };
    auto steps = [&](int from, int to, auto inner) {
        for (int j = from; j < to; ++j) step(j, inner);
    };
    const int innerBegin = InnerBegin(), innerEnd = InnerEnd(n);
    for (int begin = 0, end; begin < n; begin = end) {
        end = std::min(begin + kRun, n);
        steps(begin, std::min(end, innerBegin), std::false_type{});
        steps(std::max(begin, innerBegin), std::min(end, innerEnd), std::true_type{});
        steps(std::max(begin, innerEnd), end, std::false_type{});
        if (end < n && !check(end)) return out;
    }
    out.alive &= (Bound(position, curv, angle) >= limit).Bits();
    position.Store(out.position);
    curv.Store(out.curvature);
    angle.Store(out.angle);
    return out;
}

template <class L>
float PreparedLine::PositionBoundsIn(const MeasuredLine& a, std::span<float> bounds,
                                     std::span<float> sums) const {
    // Run by run over every start point, the drawing's sums of a run held throughout; in
    // whole blocks, the lanes past the last start point on spare columns.
    constexpr size_t width = L::kCount;
    const L zero = L::Set(0);
    const size_t blocks = (static_cast<size_t>(n) + width - 1) / width, runs = a.coarse.x.size() / kWidth;
    float total[kMaxBounded + kMaxWidth];
    std::fill(total, total + blocks * width, 0.0f);
    for (size_t r = runs; r-- > 0;) {
        const L ax = L::Spread(&a.coarse.x[r * kWidth]), ay = L::Spread(&a.coarse.y[r * kWidth]);
        const float *lx = coarse.x.Row(r, runs, 0, coarse.length),
                    *ly = coarse.y.Row(r, runs, 0, coarse.length);
        for (size_t at = 0; at < blocks * width; at += width) {
            L dx = ax - L::Load(lx + at), dy = ay - L::Load(ly + at);
            (L::Load(total + at) + Sqrt(dx * dx + dy * dy)).Store(total + at);
        }
    }
    std::copy(total, total + n, sums.begin());
    L largest = zero;
    for (size_t at = 0; at < blocks * width; at += width) {
        L bound = RunBound(L::Load(total + at), zero, zero);
        bound.Store(total + at);
        if (at + width > static_cast<size_t>(n)) bound = LoadBlock<L>(std::span<const float>(total, n), at);
        largest = Max(largest, bound);  // spare lanes repeat the last start point
    }
    std::copy(total, total + n, bounds.begin());
    return Largest(largest);
}

template <class L>
float PreparedLine::RefineBoundsIn(const MeasuredLine& a, float bar, std::span<float> bounds,
                                   std::span<const float> sums) const {
    constexpr int width = L::kCount;
    const L limit = L::Set(bar);
    L largest = L::Set(0);
    for (int first = 0; first < n; first += width) {
        auto at = static_cast<size_t>(first);
        L bound = LoadBlock<L>(bounds, at);
        if ((bound >= limit).Bits()) {
            // The positions' bound stays where it is lower: both hold.
            bound = Min(bound, BoundAt(a, first, LoadBlock<L>(sums, at)));
            StoreBlock(bound, bounds, at);
            bound = LoadBlock<L>(bounds, at);
        }
        largest = Max(largest, bound);
    }
    return Largest(largest);
}

template <class L>
std::optional<Score> PreparedLine::CompareLoop(const MeasuredLine& a, float bar,
                                               std::span<float> bounds) const {
    constexpr int width = L::kCount;
    std::optional<Score> best;
    int bestShift = 0;
    float limit = bar;  // the bar, or the best score so far when higher
    auto wanted = [&](int shift) {
        float bound = bounds[static_cast<size_t>(shift)];
        return bound != kUsed && bound >= limit;
    };
    // Compares the start points of the block from first on that can still reach the bar.
    auto compare = [&](int first) {
        unsigned lanes = 0;
        for (int l = 0; l < width; ++l) {
            if (wanted(first + l)) lanes |= 1u << l;
            bounds[static_cast<size_t>(first + l)] =
                kUsed;  // below the bar now, below it for good: the bar only rises
        }
        if (!lanes) return;
        Block<L> block = CompareBlock<L>(a, first, lanes, limit);
        for (int l = 0; l < width; ++l) {
            if (!(block.alive & (1u << l))) continue;
            Score s{block.position[l], block.curvature[l], block.angle[l]};
            int shift = first + l;
            // The first start point of equal scores stays, as in the plain search.
            if (!best || s > *best || (s.score() == best->score() && shift < bestShift)) {
                best = s, bestShift = shift;
                limit = std::max(bar, s.score());
            }
        }
    };
    // The most promising start point first, for a bar; then the rest in order, most of them
    // never compared.
    compare(std::min(FirstLargest<L>(std::span<const float>(bounds.data(), bounds.size())), n - width));
    // A block of bounds tested at once; a start point compared already holds kUsed, below any bar.
    for (int shift = 0; shift < n;) {
        unsigned reaching = 0;
        if (shift + width <= n) {
            reaching = (L::Load(&bounds[static_cast<size_t>(shift)]) >= L::Set(limit)).Bits();
        } else {
            for (int l = 0; shift + l < n; ++l) reaching |= unsigned(wanted(shift + l)) << l;
        }
        if (!reaching) {
            shift += width;
            continue;
        }
        int block = std::min(shift + std::countr_zero(reaching), n - width);
        compare(block);
        shift = block + width;
    }
    return best;
}

}  // namespace game::GestureRecognizer
