// player/gesture: a stored pattern normalised once for the recognizer, each line ready to be
// compared in the pattern's direction and, when the pattern allows it, reversed.
// Built once per pattern list; read-only afterwards and shared between threads.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/player/gesture/gesture_data.h"
#include "game/player/gesture/line_match.h"

namespace game::GestureRecognizer {

// A drawn line normalised for the recognizer, with its measured values.
struct DrawnLine {
    std::vector<Vec2> points;
    MeasuredLine measured;

    explicit DrawnLine(std::vector<Vec2> linePoints) : points(std::move(linePoints)), measured(points) {}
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

// The better of the two directions (the reversed one on a tie), exactly as comparing the point
// lists in full would give it; none when that score is below bar. With bar <= 0 always a value.
std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar);
// The exact score of one likely alignment of the line: at most CompareLine's score.
float GuessLine(const DrawnLine& drawn, const PreparedPatternLine& pattern);

}  // namespace game::GestureRecognizer
