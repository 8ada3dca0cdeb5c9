/*
 * Lays out pattern lines and drawn lines as the tables a fast comparison reads, and picks the
 * route each comparison takes. Both sides cut their ranges into runs with RunEnd, so run r of a
 * drawing lines up with run r of a loop at each start point. For a loop, PositionBounds,
 * RefineBounds and Compare work in that order on one bounds buffer, each step leaving fewer start
 * points for the next. An open line has one start point and goes straight through CompareOpen.
 */
#include "game/player/gesture/line_match.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "game/player/gesture/line_match_lanes.h"

namespace game::GestureRecognizer {
namespace {

using engine::Vec2;

// The remainder keeps the sign of k, so n is added before the second one: with n = 64, k = -10
// stays -10, then becomes 54, the tenth point from the end. n must not be zero.
size_t Wrap(int k, int n) {
    return static_cast<size_t>(((k % n) + n) % n);
}

// With n = 64 the points 10 to 54 pass, the same range as InnerBegin to InnerEnd; the other 19
// need edge chords.
bool IsInner(int j, int n) {
    return j >= kSpan && j + kSpan <= n;  // chords of a shifted copy (n + 1 points) that stay inside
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
    // Only the last inner point, n - kSpan, is clamped: its chord would end at n, one past the
    // drawing, which has no repeated start as a shifted copy does. DrawnRuns reads no entry
    // outside this range.
    for (int j = InnerBegin(); j < InnerEnd(n); ++j)
        out[j] = Heading(points[std::max(j - kSpan, 0)], points[std::min(j + kSpan, n - 1)]);
    return out;
}

// Adds in doubles and rounds once per run. 64 points in runs of 10 give six position runs, the
// last with 14 points; their 45 inner points give four runs, the last with 15.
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

}  // namespace

MeasuredLine::MeasuredLine(Points points, int laneWidth)
    : x(points.size()),
      y(points.size()),
      direction(Directions(points)),
      curvature(Curvatures(points)),
      wide(new float[points.size() * 4 * kWidth]),  // the web build has no make_unique_for_overwrite
      lanes(laneWidth == 8 && WidestLanes() == 8 ? 8 : 4) {
    for (size_t j = 0; j < points.size(); ++j) {
        x[j] = points[j].x;
        y[j] = points[j].y;
        float* own = &wide[j * 4 * kWidth];
        // This order and the stride of 4 * kWidth per point are what CompareBlock's offsets rely
        // on; change them together.
        const float values[4] = {x[j], y[j], direction[j], curvature[j]};
        for (int v = 0; v < 4; ++v) Lanes::Set(values[v]).Store(own + v * kWidth);
    }
    if (!BoundableLine(points)) return;
    std::vector<glm::dvec2> headings = DrawnHeadings(points);
    fine = DrawnRuns(points, headings, curvature, kRun);
    coarse = DrawnRuns(points, headings, curvature, kCoarseRun);
}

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
    size_t length = 3 * static_cast<size_t>(n) + kMaxWidth;
    for (size_t t = 0; t < length; ++t) {
        size_t k = t % n;
        x.push_back(points[k].x);
        y.push_back(points[k].y);
        direction.push_back(loopDirection[k]);
        curvature.push_back(loopCurvature[k]);
    }
    // Start points past the last one only fill unused lanes.
    edgeColumns = n + kMaxWidth;
    // Rows are added in rising j because CompareBlock steps down one row per edge point in that
    // order. The far end is clamped to n, not n - 1, since a shifted copy repeats its start: with
    // n = 64, point 60 takes the chord from s + 50 to s + 64, which is s again.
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

LoopRunSums PreparedLine::LoopRuns(int length) const {
    // Run sums as differences of running totals in doubles: far below a float's rounding.
    auto fill = [&](int begin, int end, auto&& term, RunWindows& out) {
        // total[t] holds the sum of the terms before t, so a run costs one subtraction: with
        // length 10, run[15] is total[25] - total[15], and serves start 5 at point 10 as well as
        // start 15 at point 0.
        std::vector<double> total{0};
        for (size_t t = 0; t < x.size(); ++t) total.push_back(total.back() + term(t));
        int lastBegin = begin;
        while (RunEnd(lastBegin, end, length) != end) lastBegin += length;
        // Runs before the last start below lastBegin, for start points up to edgeColumns (those
        // past the last only fill unused lanes).
        for (int t = 0; t < edgeColumns + lastBegin; ++t)
            out.run.push_back(
                static_cast<float>(total[static_cast<size_t>(t + length)] - total[static_cast<size_t>(t)]));
        // The last run can be longer, so it needs its own table: for positions with n = 64 and
        // length 10 it begins at 50, and start 5 gets total[69] - total[55], 14 terms.
        for (int s = 0; s < edgeColumns; ++s)
            out.last.push_back(static_cast<float>(total[static_cast<size_t>(s + end)] -
                                                  total[static_cast<size_t>(s + lastBegin)]));
    };
    std::vector<glm::dvec2> headings;
    for (float degrees : direction) {
        double radians = double(degrees) * kDegToRad;
        headings.push_back({std::cos(radians), std::sin(radians)});
    }
    LoopRunSums out;
    out.length = length;
    fill(
        0, n, [&](size_t t) { return double(x[t]); }, out.x);
    fill(
        0, n, [&](size_t t) { return double(y[t]); }, out.y);
    // Directions and turns cover the inner points only, to pair with DrawnRuns. Leaving out the
    // edge chords can only lower the distance bound, so the score bound still holds.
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
    return closed && !coarse.x.run.empty() && a.Boundable() && Fits(a);
}

float PreparedLine::PositionBounds(const MeasuredLine& a, std::span<float> bounds,
                                   std::span<float> sums) const {
    assert(static_cast<int>(bounds.size()) == Shifts() && sums.size() == bounds.size());
    // sums is left unwritten here; RefineBounds makes the same test and returns before reading it.
    if (!Bounded(a)) {
        std::fill(bounds.begin(), bounds.end(), 1.0f);
        return 1.0f;
    }
    return a.lanes == 8 ? WidePositionBounds(a, bounds, sums) : PositionBoundsIn<Lanes>(a, bounds, sums);
}

float PreparedLine::RefineBounds(const MeasuredLine& a, float bar, std::span<float> bounds,
                                 std::span<const float> sums) const {
    assert(static_cast<int>(bounds.size()) == Shifts() && sums.size() == bounds.size());
    if (!Bounded(a)) return 1.0f;
    return a.lanes == 8 ? WideRefineBounds(a, bar, bounds, sums)
                        : RefineBoundsIn<Lanes>(a, bar, bounds, sums);
}

// An open line does not read the entries of bounds. A loop overwrites them with kUsed as it goes,
// so they must be computed again before another comparison.
std::optional<Score> PreparedLine::Compare(const MeasuredLine& a, float bar, std::span<float> bounds) const {
    assert(Fits(a) && static_cast<int>(bounds.size()) == Shifts());
    if (!closed) return CompareOpen(a, bar);
    return a.lanes == 8 ? WideCompareLoop(a, bar, bounds) : CompareLoop<Lanes>(a, bar, bounds);
}

}  // namespace game::GestureRecognizer
