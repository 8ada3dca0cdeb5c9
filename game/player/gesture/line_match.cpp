#include "game/player/gesture/line_match.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <type_traits>

#include "game/player/gesture/float_lanes.h"

namespace game::GestureRecognizer {
namespace {

using engine::Vec2;

constexpr int kSpan = 10;  // points either side of a chord, as in gesture_score.cpp
constexpr float kSqrt2 = 1.4142135f;
constexpr int kRun = 10;          // points per run of the bounds a comparison of four start points refines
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

// |DeltaAngle(from, to)| / 360 for directions in 0..360, bit for bit. The difference d is within
// a turn; DeltaAngle maps a whole turn to zero, adds a turn below zero and takes one off above
// 180. Here t is d, a turn added below zero, and the result min(t, 360 - t): for t above 180,
// 360 - t is exact (the two are within a factor of two), so it is the same number as
// |t - 360|; for t up to 180, 360 - t is at least 180 and t is kept.
inline Lanes AngleTerm(Lanes from, Lanes to) {
    Lanes d = to - from, turn = Lanes::Set(360);
    Lanes t = d + Where(d < Lanes::Set(0), turn);
    return Min(t, turn - t) / turn;
}

inline Lanes Lowered(Lanes bound) {
    return Max(bound - Lanes::Set(kSlack), Lanes::Set(0)) * Lanes::Set(kShrink);
}

// Score::score() of the lowered distances, or more: no clamp that could only lower it (the
// distances are not negative, and a bound above 1 is still a bound) and a product by a float
// just under 1/50 for the division. Each float operation rounds monotonically, so with the
// lowered distances no larger than the score's own sums, this is no lower than the score.
static_assert(1.0f / 50 < 1.0 / 50, "the bound divides by a little less than the score does");
inline Lanes LoweredBound(Lanes position, Lanes curvature, Lanes angle) {
    const Lanes zero = Lanes::Set(0), one = Lanes::Set(1), perDistance = Lanes::Set(1.0f / 50);
    auto closeness = [&](Lanes d) { return Max(one - Lowered(d) * perDistance, zero); };
    Lanes sum = Lanes::Set(4) * closeness(position) + closeness(curvature) + closeness(angle);
    return sum / Lanes::Set(6);
}

size_t Wrap(int k, int n) {
    return static_cast<size_t>(((k % n) + n) % n);
}

bool IsInner(int j, int n) {
    return j >= kSpan && j + kSpan <= n;  // chords of a shifted copy (n + 1 points) that stay inside
}

// Points kSpan .. n - kSpan: where a shifted copy's directions and turns come from the loop's own.
int InnerBegin() {
    return kSpan;
}
int InnerEnd(int n) {
    return n - kSpan + 1;
}
// Runs of length points from the start of a range; the last takes the rest, so it has up to
// twice as many and run r always starts at r * length into the range.
int RunEnd(int begin, int end, int length) {
    return end - begin < 2 * length ? end : begin + length;
}

bool InUnitSquare(Points points) {
    return std::all_of(points.begin(), points.end(),
                       [](Vec2 p) { return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1; });
}

bool BoundableLine(Points points) {
    int n = static_cast<int>(points.size());
    return n >= 2 * kSpan + 1 && n <= kMaxBounded && InUnitSquare(points);
}

// The unit vector of a drawn chord, as the direction atan2 gives it; (1, 0) for no chord.
glm::dvec2 Heading(Vec2 from, Vec2 to) {
    glm::dvec2 d = glm::dvec2(to) - glm::dvec2(from);
    double length = glm::length(d);
    return length > 0 ? d / length : glm::dvec2(1, 0);
}

// The unit vectors of the directions of a drawn line, by point (the inner points only).
std::vector<glm::dvec2> DrawnHeadings(Points points) {
    int n = static_cast<int>(points.size());
    std::vector<glm::dvec2> out(points.size());
    for (int j = InnerBegin(); j < InnerEnd(n); ++j)
        out[j] = Heading(points[std::max(j - kSpan, 0)], points[std::min(j + kSpan, n - 1)]);
    return out;
}

RunSums DrawnRuns(Points points, const std::vector<glm::dvec2>& headings, const std::vector<float>& curvature,
                  int length) {
    RunSums out;
    out.length = length;
    int n = static_cast<int>(points.size());
    size_t runs = static_cast<size_t>(n / length + 1) * kWidth;
    for (auto* sums : {&out.x, &out.y, &out.headX, &out.headY, &out.turn}) sums->reserve(runs);
    for (int begin = 0; begin < n; begin = RunEnd(begin, n, length)) {
        glm::dvec2 sum(0);
        for (int j = begin; j < RunEnd(begin, n, length); ++j) sum += glm::dvec2(points[j]);
        out.x.insert(out.x.end(), kWidth, static_cast<float>(sum.x));
        out.y.insert(out.y.end(), kWidth, static_cast<float>(sum.y));
    }
    int end = InnerEnd(n);
    for (int begin = InnerBegin(); begin < end; begin = RunEnd(begin, end, length)) {
        glm::dvec2 heading(0);
        double turn = 0;
        for (int j = begin; j < RunEnd(begin, end, length); ++j) {
            heading += headings[j];
            turn += curvature[j];
        }
        out.headX.insert(out.headX.end(), kWidth, static_cast<float>(heading.x));
        out.headY.insert(out.headY.end(), kWidth, static_cast<float>(heading.y));
        out.turn.insert(out.turn.end(), kWidth, static_cast<float>(turn));
    }
    return out;
}

// Calls add(run, kind, term) for every run of four start points, last run first: kind 0 is
// positions (ForEachPositionRun), 1 directions and 2 turns (ForEachInnerRun), each term as the
// bounds' note above has it, unscaled.
template <class Add>
void ForEachPositionRun(const RunSums& drawn, const RunSums& loop, size_t columns, int first, Add&& add) {
    for (size_t r = drawn.x.size() / kWidth; r-- > 0;) {
        size_t at = r * columns + static_cast<size_t>(first), own = r * kWidth;
        Lanes dx = Lanes::Load(&drawn.x[own]) - Lanes::Load(&loop.x[at]),
              dy = Lanes::Load(&drawn.y[own]) - Lanes::Load(&loop.y[at]);
        add(r, 0, Sqrt(dx * dx + dy * dy));
    }
}

template <class Add>
void ForEachInnerRun(const RunSums& drawn, const RunSums& loop, size_t columns, int first, Add&& add) {
    for (size_t r = drawn.turn.size() / kWidth; r-- > 0;) {
        size_t at = r * columns + static_cast<size_t>(first), own = r * kWidth;
        Lanes hx = Lanes::Load(&drawn.headX[own]) - Lanes::Load(&loop.headX[at]),
              hy = Lanes::Load(&drawn.headY[own]) - Lanes::Load(&loop.headY[at]);
        add(r, 1, Sqrt(hx * hx + hy * hy));
        add(r, 2, Abs(Lanes::Load(&drawn.turn[own]) - Lanes::Load(&loop.turn[at])));
    }
}

template <class Add>
void ForEachRun(const RunSums& drawn, const RunSums& loop, size_t columns, int first, Add&& add) {
    ForEachPositionRun(drawn, loop, columns, first, add);
    ForEachInnerRun(drawn, loop, columns, first, add);
}

// The bounds' score of the three unscaled run sums.
inline Lanes RunBound(Lanes position, Lanes heading, Lanes turn) {
    const Lanes toPosition = Lanes::Set(1 / kSqrt2), toTurn = Lanes::Set(1.0f / 360),
                toAngle = Lanes::Set(static_cast<float>(1 / (360 * kDegToRad)));
    return LoweredBound(position * toPosition, turn * toTurn, heading * toAngle);
}

}  // namespace

MeasuredLine::MeasuredLine(Points points)
    : x(points.size()),
      y(points.size()),
      direction(Directions(points)),
      curvature(Curvatures(points)),
      wide(points.size() * 4 * kWidth) {
    for (size_t j = 0; j < points.size(); ++j) {
        x[j] = points[j].x;
        y[j] = points[j].y;
        float* own = &wide[j * 4 * kWidth];
        const float values[4] = {x[j], y[j], direction[j], curvature[j]};
        for (int v = 0; v < 4; ++v) Lanes::Set(values[v]).Store(own + v * kWidth);
    }
    if (!BoundableLine(points)) return;
    std::vector<glm::dvec2> headings = DrawnHeadings(points);
    fine = DrawnRuns(points, headings, curvature, kRun);
    coarse = DrawnRuns(points, headings, curvature, kCoarseRun);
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
    if (BoundableLine(points)) {
        fine = LoopRuns(kRun);
        coarse = LoopRuns(kCoarseRun);
    }
}

RunSums PreparedLine::LoopRuns(int length) const {
    // Columns as edgeDirection's: start points past the last only fill unused lanes.
    // Run sums as differences of running totals in doubles: far below a float's rounding.
    auto fill = [&](int begin, int end, auto&& term, std::vector<float>& out) {
        std::vector<double> total{0};
        for (size_t t = 0; t < x.size(); ++t) total.push_back(total.back() + term(t));
        for (int first = begin; first < end; first = RunEnd(first, end, length)) {
            int last = RunEnd(first, end, length);
            for (int s = 0; s < edgeColumns; ++s)
                out.push_back(static_cast<float>(total[static_cast<size_t>(s + last)] -
                                                 total[static_cast<size_t>(s + first)]));
        }
    };
    std::vector<glm::dvec2> headings;
    for (float degrees : direction) {
        double radians = double(degrees) * kDegToRad;
        headings.push_back({std::cos(radians), std::sin(radians)});
    }
    RunSums out;
    out.length = length;
    fill(
        0, n, [&](size_t t) { return double(x[t]); }, out.x);
    fill(
        0, n, [&](size_t t) { return double(y[t]); }, out.y);
    fill(
        InnerBegin(), InnerEnd(n), [&](size_t t) { return headings[t].x; }, out.headX);
    fill(
        InnerBegin(), InnerEnd(n), [&](size_t t) { return headings[t].y; }, out.headY);
    fill(
        InnerBegin(), InnerEnd(n), [&](size_t t) { return double(curvature[t]); }, out.turn);
    return out;
}

bool PreparedLine::Fits(const MeasuredLine& drawn) const {
    return n >= 2 * kSpan + 1 && static_cast<int>(drawn.Size()) == n;
}

// What the runs of four start points add at least to each sum, unscaled, summed from each run
// to the end: rest[r] covers the runs from r on, rest[count] is zero.
struct PreparedLine::Rests {
    Lanes position[kMaxRuns + 1], heading[kMaxRuns + 1], turn[kMaxRuns + 1];
    size_t positionRuns = 0, innerRuns = 0;

    // A bound of the score from the exact sums of the first j points (in the score's units)
    // and the runs after them.
    Lanes Limit(Lanes positionSum, Lanes turnSum, Lanes angleSum, int j) const {
        size_t p = std::min(static_cast<size_t>((j + kRun - 1) / kRun), positionRuns);
        size_t i = j <= InnerBegin()
                       ? 0
                       : std::min(static_cast<size_t>((j - InnerBegin() + kRun - 1) / kRun), innerRuns);
        const Lanes toPosition = Lanes::Set(1 / kSqrt2), toTurn = Lanes::Set(1.0f / 360),
                    toAngle = Lanes::Set(static_cast<float>(1 / (360 * kDegToRad)));
        return LoweredBound(positionSum + position[p] * toPosition, turnSum + turn[i] * toTurn,
                            angleSum + heading[i] * toAngle);
    }
};

void PreparedLine::RestsAt(const MeasuredLine& a, int first, Rests& out) const {
    out.positionRuns = a.fine.x.size() / kWidth;
    out.innerRuns = a.fine.turn.size() / kWidth;
    const Lanes zero = Lanes::Set(0);
    out.position[out.positionRuns] = out.heading[out.innerRuns] = out.turn[out.innerRuns] = zero;
    Lanes* rest[3] = {out.position, out.heading, out.turn};
    ForEachRun(a.fine, fine, static_cast<size_t>(edgeColumns), first,
               [&](size_t r, int kind, Lanes term) { rest[kind][r] = rest[kind][r + 1] + term; });
}

Lanes PreparedLine::BoundAt(const MeasuredLine& a, int first, Lanes positionSum) const {
    Lanes sums[3] = {positionSum, Lanes::Set(0), Lanes::Set(0)};
    ForEachInnerRun(a.coarse, coarse, static_cast<size_t>(edgeColumns), first,
                    [&](size_t, int kind, Lanes term) { sums[kind] = sums[kind] + term; });
    return RunBound(sums[0], sums[1], sums[2]);
}

PreparedLine::Block PreparedLine::CompareBlock(const MeasuredLine& a, int first, unsigned lanes,
                                               float bar) const {
    Lanes zero = Lanes::Set(0), sqrt2 = Lanes::Set(kSqrt2), turn = Lanes::Set(360), limit = Lanes::Set(bar);
    Lanes position = zero, curv = zero, angle = zero;
    Block out;
    out.alive = lanes;
    // Every run of points the partial sums plus what the remaining runs add at least bound the
    // score; without runs, the partial sums alone.
    bool bounded = !fine.x.empty() && a.Boundable();
    Rests rests;
    if (bounded) {
        RestsAt(a, first, rests);  // the finer runs alone may already rule start points out
        out.alive &= (rests.Limit(zero, zero, zero, 0) >= limit).Bits();
        if (!out.alive) return out;
    }
    auto check = [&](int done) {
        Lanes bound = bounded ? rests.Limit(position, curv, angle, done) : Bound(position, curv, angle);
        out.alive &= (bound >= limit).Bits();
        return out.alive != 0;
    };
    // Point j of the drawing against point start + j of each start point's copy, in order; the
    // copy's own directions and turns where its chords stay inside, the edge chords elsewhere.
    const float* edge = edgeDirection.data() + first;
    auto step = [&](int j, auto inner) {
        size_t at = static_cast<size_t>(first + j);
        const float* own = &a.wide[static_cast<size_t>(j) * 4 * kWidth];
        Lanes dx = Lanes::Load(own) - Lanes::Load(&x[at]),
              dy = Lanes::Load(own + kWidth) - Lanes::Load(&y[at]);
        position = position + Sqrt(dx * dx + dy * dy) / sqrt2;
        Lanes towards;
        if constexpr (decltype(inner)::value) {
            towards = Lanes::Load(&direction[at]);
        } else {
            towards = Lanes::Load(edge);
            edge += edgeColumns;
        }
        angle = angle + AngleTerm(Lanes::Load(own + 2 * kWidth), towards);
        Lanes turning = decltype(inner)::value ? Lanes::Load(&curvature[at]) : zero;
        curv = curv + Abs(Lanes::Load(own + 3 * kWidth) - turning) / turn;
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

std::optional<Score> PreparedLine::CompareOpen(const MeasuredLine& a, float bar) const {
    Score s{0, 0, 0};
    for (int i = 0; i < n; ++i) s.positionDistance += glm::length(Vec2(a.x[i], a.y[i]) - points[i]) / kSqrt2;
    if (Score{s.positionDistance, 0, 0}.score() < bar) return std::nullopt;  // the other sums only lower it
    for (int i = 0; i < n; ++i) s.curvatureDistance += std::abs(a.curvature[i] - curvature[i]) / 360.0f;
    for (int i = 0; i < n; ++i)
        s.angleDistance += std::abs(DeltaAngle(a.direction[i], direction[i])) / 360.0f;
    if (s.score() < bar) return std::nullopt;
    return s;
}

bool PreparedLine::Bounded(const MeasuredLine& a) const {
    return closed && !coarse.x.empty() && a.Boundable() && Fits(a);
}

namespace {

// The four floats from at on, and the last when fewer are left (the lanes past them are spares).
Lanes LoadBlock(std::span<const float> values, size_t at) {
    if (at + kWidth <= values.size()) return Lanes::Load(&values[at]);
    float block[kWidth];
    for (size_t l = 0; l < kWidth; ++l) block[l] = values[std::min(at + l, values.size() - 1)];
    return Lanes::Load(block);
}

void StoreBlock(Lanes lanes, std::span<float> values, size_t at) {
    if (at + kWidth <= values.size()) return lanes.Store(&values[at]);
    float block[kWidth];
    lanes.Store(block);
    std::copy(block, block + (values.size() - at), &values[at]);
}

float Largest(Lanes lanes) {
    float block[kWidth];
    lanes.Store(block);
    return *std::max_element(block, block + kWidth);
}

}  // namespace

float PreparedLine::PositionBounds(const MeasuredLine& a, std::span<float> bounds,
                                   std::span<float> sums) const {
    assert(static_cast<int>(bounds.size()) == Shifts() && sums.size() == bounds.size());
    if (!Bounded(a)) {
        std::fill(bounds.begin(), bounds.end(), 1.0f);
        return 1.0f;
    }
    // Run by run over every start point, the drawing's sums of a run held throughout; in
    // whole blocks of four, the lanes past the last start point on spare columns.
    const Lanes zero = Lanes::Set(0);
    const size_t columns = static_cast<size_t>(edgeColumns),
                 blocks = (static_cast<size_t>(n) + kWidth - 1) / kWidth;
    float total[kMaxBounded + kWidth];
    std::fill(total, total + blocks * kWidth, 0.0f);
    for (size_t r = a.coarse.x.size() / kWidth; r-- > 0;) {
        const Lanes ax = Lanes::Load(&a.coarse.x[r * kWidth]), ay = Lanes::Load(&a.coarse.y[r * kWidth]);
        const float *lx = &coarse.x[r * columns], *ly = &coarse.y[r * columns];
        for (size_t at = 0; at < blocks * kWidth; at += kWidth) {
            Lanes dx = ax - Lanes::Load(lx + at), dy = ay - Lanes::Load(ly + at);
            (Lanes::Load(total + at) + Sqrt(dx * dx + dy * dy)).Store(total + at);
        }
    }
    std::copy(total, total + n, sums.begin());
    Lanes largest = zero;
    for (size_t at = 0; at < blocks * kWidth; at += kWidth) {
        Lanes bound = RunBound(Lanes::Load(total + at), zero, zero);
        bound.Store(total + at);
        if (at + kWidth > static_cast<size_t>(n)) bound = LoadBlock(std::span<const float>(total, n), at);
        largest = Max(largest, bound);  // spare lanes repeat the last start point
    }
    std::copy(total, total + n, bounds.begin());
    return Largest(largest);
}

float PreparedLine::RefineBounds(const MeasuredLine& a, float bar, std::span<float> bounds,
                                 std::span<const float> sums) const {
    assert(static_cast<int>(bounds.size()) == Shifts() && sums.size() == bounds.size());
    if (!Bounded(a)) return 1.0f;
    const Lanes limit = Lanes::Set(bar);
    Lanes largest = Lanes::Set(0);
    for (int first = 0; first < n; first += kWidth) {
        auto at = static_cast<size_t>(first);
        Lanes bound = LoadBlock(bounds, at);
        if ((bound >= limit).Bits()) {
            // The positions' bound stays where it is lower: both hold.
            bound = Min(bound, BoundAt(a, first, LoadBlock(sums, at)));
            StoreBlock(bound, bounds, at);
            bound = LoadBlock(bounds, at);
        }
        largest = Max(largest, bound);
    }
    return Largest(largest);
}

std::optional<Score> PreparedLine::Compare(const MeasuredLine& a, float bar, std::span<float> bounds) const {
    assert(Fits(a) && static_cast<int>(bounds.size()) == Shifts());
    if (!closed) return CompareOpen(a, bar);
    std::optional<Score> best;
    int bestShift = 0;
    float limit = bar;  // the bar, or the best score so far when higher
    auto wanted = [&](int shift) {
        float bound = bounds[static_cast<size_t>(shift)];
        return bound != kUsed && bound >= limit;
    };
    // Compares the four start points from first on that can still reach the bar.
    auto compare = [&](int first) {
        unsigned lanes = 0;
        for (int l = 0; l < kWidth; ++l) {
            if (wanted(first + l)) lanes |= 1u << l;
            bounds[static_cast<size_t>(first + l)] =
                kUsed;  // below the bar now, below it for good: the bar only rises
        }
        if (!lanes) return;
        Block block = CompareBlock(a, first, lanes, limit);
        for (int l = 0; l < kWidth; ++l) {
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
    int top = static_cast<int>(std::max_element(bounds.begin(), bounds.end()) - bounds.begin());
    compare(std::min(top, n - kWidth));
    // Four bounds tested at once; a start point compared already holds kUsed, below any bar.
    for (int shift = 0; shift < n;) {
        unsigned reaching = 0;
        if (shift + kWidth <= n) {
            reaching = (Lanes::Load(&bounds[static_cast<size_t>(shift)]) >= Lanes::Set(limit)).Bits();
        } else {
            for (int l = 0; shift + l < n; ++l) reaching |= unsigned(wanted(shift + l)) << l;
        }
        if (!reaching) {
            shift += kWidth;
            continue;
        }
        int block = std::min(shift + std::countr_zero(reaching), n - kWidth);
        compare(block);
        shift = block + kWidth;
    }
    return best;
}

}  // namespace game::GestureRecognizer
