// player/gesture: a stored pattern normalised once for the recognizer, each line ready to be
// compared in the pattern's direction and, when the pattern allows it, reversed.
// Built once per pattern list; read-only afterwards and shared between threads.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/player/gesture/gesture_data.h"
#include "game/player/gesture/line_match.h"

namespace game::GestureRecognizer {

// A drawn line normalised for the recognizer, with its measured values.
struct DrawnLine {
    std::vector<Vec2> points;
    MeasuredLine measured;

    explicit DrawnLine(std::vector<Vec2> linePoints, int laneWidth = WidestLanes())
        : points(std::move(linePoints)), measured(points, laneWidth) {}
};

struct PreparedPatternLine {
    PreparedLine forward;
    std::optional<PreparedLine> reversed;  // only when either direction is allowed
};

struct PreparedPattern {
    std::shared_ptr<const GesturePattern> source;
    std::vector<PreparedPatternLine> lines;
};

// Normalised like a drawing (Normalize with detail points). None when a line has no points (the
// recognizer reports such a pattern on each call).
std::optional<PreparedPattern> PreparePattern(std::shared_ptr<const GesturePattern> pattern,
                                              bool normalizeScale, int detail);

// Floats a line's start-point bounds take: both directions' start points.
size_t BoundsSize(const PreparedPatternLine& pattern);
// Fills bounds (BoundsSize entries) with upper bounds of the score of every start point of both
// directions from the positions alone, and sums (as many) with the run sums they came from;
// returns the largest, an upper bound of CompareLine's score.
float BoundLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, std::span<float> bounds,
                std::span<float> sums);
// The largest bound of each direction's start points; reversed 0 without a reversed line.
struct LineBound {
    float forward = 0, reversed = 0;
    float Largest() const { return std::max(forward, reversed); }
};
// Tightens the bounds of every four start points of which one reaches bar (a start point below it
// stays below it). Cheaper the higher the bar. Returns the largest bounds.
LineBound RefineBoundLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar,
                          std::span<float> bounds, std::span<const float> sums);

// The better of the two directions (the reversed one on a tie), exactly as comparing the point
// lists in full would give it; none when that score is below bar. With bar <= 0 always a value.
// bounds and largest come from BoundLine and RefineBoundLine with a bar no higher; bounds is used up.
std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar,
                                 std::span<float> bounds, const LineBound& largest);
// The same with bounds of its own.
std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar);

}  // namespace game::GestureRecognizer
