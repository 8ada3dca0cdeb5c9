// player/gesture: the recognizer's fast comparison of one normalised drawn line with one
// normalised pattern line. A pattern line is measured once (its directions and turns, and for a
// loop the chords of every start point); a loop's start points are then compared four at a time,
// and a start point is dropped as soon as its partial sums show it cannot reach the bar. The
// scores are bit for bit those of ListScore (gesture_score.h): the same float operations in the
// same order, only fewer of them. Plain values; any thread may read a prepared line.
#pragma once

#include <optional>
#include <vector>

#include "game/player/gesture/gesture_score.h"

namespace game::GestureRecognizer {

// A normalised drawn line with the per-point values every comparison reads.
struct MeasuredLine {
    std::vector<float> x, y;
    std::vector<float> direction;  // Directions(points)
    std::vector<float> curvature;  // Curvatures(points)

    explicit MeasuredLine(Points points);
    size_t Size() const { return x.size(); }
};

// A normalised pattern line (one direction of it), ready for any number of comparisons.
class PreparedLine {
  public:
    PreparedLine(Points points, bool closed);

    // The fast comparison needs as many points as the pattern and enough for inner chords
    // (every resampled line qualifies); otherwise callers use ListScore.
    bool Fits(const MeasuredLine& drawn) const;

    // ListScore(drawn, pattern points, closed), or none when that score is below bar: start
    // points that cannot reach the bar are not finished. With bar <= 0 there is always a value.
    std::optional<Score> Compare(const MeasuredLine& drawn, float bar) const;

    // The exact score of one likely start point of a loop (MaxDistance for an open line):
    // at most Compare's score, to raise the bar before the full search.
    Score Guess(const MeasuredLine& drawn) const;

    const std::vector<engine::Vec2>& Line() const { return points; }
    bool Closed() const { return closed; }

  private:
    struct Block;
    Block CompareBlock(const MeasuredLine& a, int firstShift, unsigned lanes, float bar) const;
    std::optional<Score> CompareOpen(const MeasuredLine& a, float bar) const;
    int GuessShift(const MeasuredLine& a) const;

    std::vector<engine::Vec2> points;
    bool closed;
    int n;
    // Open line: per point. Loop: per point, read at start + j (three turns, so no wrapping).
    std::vector<float> x, y, direction, curvature;
    // Loop: direction of the chords that reach past either end of a shifted copy; row per such
    // point, column per start point.
    std::vector<float> edgeDirection;
    int edgeColumns = 0;
};

}  // namespace game::GestureRecognizer
