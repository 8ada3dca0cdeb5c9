// player/gesture: the recognizer's fast comparison of one normalised drawn line with one
// normalised pattern line. A pattern line is measured once (its directions and turns, for a loop
// the chords of every start point, and sums over short runs of points at every start point);
// per drawing, those run sums give each start point an upper bound of its score at a tenth of
// the cost of the score itself. Start points are then compared a block at a time (four lanes,
// or eight where the processor has AVX2), the most promising first, and a start point is dropped
// as soon as its bound or its partial sums show it cannot reach the bar. The scores are bit for
// bit those of ListScore (gesture_score.h): the same float operations in the same order, only
// fewer of them. Plain values; any thread may read a prepared line.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/player/gesture/float_lanes.h"
#include "game/player/gesture/gesture_score.h"

namespace game::GestureRecognizer {

// Sums over runs of `length` points of a drawn line: positions over the whole line, direction
// unit vectors and turns over its inner points (kSpan from either end), each sum kWidth times.
// Run r starts r * length into its range; the last takes the rest.
struct RunSums {
    int length = 0;
    std::vector<float> x, y, headX, headY, turn;
};

// The same sums of a pattern loop for every start point. A run but the last is `length` points
// of the loop read three turns long, so one sum from each point serves every start point (start
// point s's run from point b is run[s + b]); the last run has a sum per start point.
struct RunWindows {
    std::vector<float> run, last;
    // Where run r of runs starting at begin + r * length has start point 0 (s is s further on).
    const float* Row(size_t r, size_t runs, int begin, int length) const {
        return r + 1 == runs ? last.data() : run.data() + begin + r * static_cast<size_t>(length);
    }
};
struct LoopRunSums {
    int length = 0;
    RunWindows x, y, headX, headY, turn;
};

// The widest lanes this machine runs the comparisons in: 8 on x86-64 with AVX2, else 4.
int WidestLanes();

// A normalised drawn line with the per-point values every comparison reads.
struct MeasuredLine {
    std::vector<float> x, y;
    std::vector<float> direction;  // Directions(points)
    std::vector<float> curvature;  // Curvatures(points)
    // Per point x, y, direction, curvature, each kWidth times (one per lane). Every float is
    // written before it is read, so it is not cleared first (13 KB a stroke).
    std::unique_ptr<float[]> wide;
    // The run sums the score bounds use; empty when the line is not boundable (too long, or
    // points outside the unit square, where the bounds' error margins do not hold).
    RunSums fine, coarse;
    int lanes = 4;  // start points compared at once: 4, or 8 where WidestLanes() allows it

    // laneWidth 8 where the machine cannot run it compares four at a time.
    explicit MeasuredLine(Points points, int laneWidth = WidestLanes());
    size_t Size() const { return x.size(); }
    bool Boundable() const { return !fine.x.empty(); }
};

// A normalised pattern line (one direction of it), ready for any number of comparisons.
class PreparedLine {
  public:
    PreparedLine(Points points, bool closed);

    // The fast comparison needs as many points as the pattern and enough for inner chords
    // (every resampled line qualifies); otherwise callers use ListScore.
    bool Fits(const MeasuredLine& drawn) const;

    // Start points a comparison tries: one for an open line, every point for a loop.
    int Shifts() const { return closed ? n : 1; }
    // Per start point (bounds has Shifts() entries) a score no lower than that start point's;
    // 1 where no bound is known. In two steps, so that start points a known bar rules out cost
    // less: first a bound from the positions alone, with the run sums it came from in sums (as
    // many entries); returns the largest.
    float PositionBounds(const MeasuredLine& drawn, std::span<float> bounds, std::span<float> sums) const;
    // Then the positions, directions and turns together for every four start points of which
    // one reaches bar; the others keep the positions' bound, below bar. Returns the largest.
    float RefineBounds(const MeasuredLine& drawn, float bar, std::span<float> bounds,
                       std::span<const float> sums) const;

    // ListScore(drawn, pattern points, closed), or none when that score is below bar: start
    // points that cannot reach the bar are not finished. With bar <= 0 there is always a value.
    // bounds comes from PositionBounds and RefineBounds with a bar no higher, and is used up.
    std::optional<Score> Compare(const MeasuredLine& drawn, float bar, std::span<float> bounds) const;

    const std::vector<engine::Vec2>& Line() const { return points; }
    bool Closed() const { return closed; }

  private:
    // In lanes L (line_match_lanes.h): the start points from firstShift on, L::kCount of them.
    template <class L>
    struct Block;
    template <class L>
    struct Rests;
    template <class L>
    void RestsAt(const MeasuredLine& a, int firstShift, Rests<L>& out) const;
    // The bound with the positions' run sums given.
    template <class L>
    L BoundAt(const MeasuredLine& a, int firstShift, L positionSum) const;
    template <class L>
    Block<L> CompareBlock(const MeasuredLine& a, int firstShift, unsigned lanes, float bar) const;
    // The three steps for a boundable loop (PositionBoundsIn, RefineBoundsIn) and for any loop.
    template <class L>
    float PositionBoundsIn(const MeasuredLine& a, std::span<float> bounds, std::span<float> sums) const;
    template <class L>
    float RefineBoundsIn(const MeasuredLine& a, float bar, std::span<float> bounds,
                         std::span<const float> sums) const;
    template <class L>
    std::optional<Score> CompareLoop(const MeasuredLine& a, float bar, std::span<float> bounds) const;
    // The same eight lanes wide, built for AVX2 (line_match_wide.cpp); only where WidestLanes() is 8.
    float WidePositionBounds(const MeasuredLine& a, std::span<float> bounds, std::span<float> sums) const;
    float WideRefineBounds(const MeasuredLine& a, float bar, std::span<float> bounds,
                           std::span<const float> sums) const;
    std::optional<Score> WideCompareLoop(const MeasuredLine& a, float bar, std::span<float> bounds) const;

    bool Bounded(const MeasuredLine& a) const;
    std::optional<Score> CompareOpen(const MeasuredLine& a, float bar) const;
    LoopRunSums LoopRuns(int length) const;

    std::vector<engine::Vec2> points;
    bool closed;
    int n;
    // Open line: per point. Loop: per point, read at start + j (three turns, so no wrapping).
    std::vector<float> x, y, direction, curvature;
    // Loop: direction of the chords that reach past either end of a shifted copy; row per such
    // point, column per start point (n of them and kMaxWidth spares for the lanes past the last).
    std::vector<float> edgeDirection;
    int edgeColumns = 0;
    // Loop: the sums matching MeasuredLine's runs; empty when the loop is not boundable.
    LoopRunSums fine, coarse;
};

}  // namespace game::GestureRecognizer
