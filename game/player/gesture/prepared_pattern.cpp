#include "game/player/gesture/prepared_pattern.h"

#include <algorithm>

#include "game/player/gesture/gesture_normalize.h"

namespace game::GestureRecognizer {
namespace {

std::optional<Score> CompareDirection(const DrawnLine& drawn, const PreparedLine& pattern, float bar) {
    if (pattern.Fits(drawn.measured)) return pattern.Compare(drawn.measured, bar);
    Score s = ListScore(drawn.points, pattern.Line(), pattern.Closed());
    if (s.score() < bar) return std::nullopt;
    return s;
}

float GuessDirection(const DrawnLine& drawn, const PreparedLine& pattern) {
    return pattern.Fits(drawn.measured) ? pattern.Guess(drawn.measured).score() : 0.0f;
}

}  // namespace

std::optional<PreparedPattern> PreparePattern(std::shared_ptr<const GesturePattern> pattern,
                                              bool normalizeScale, int detail) {
    auto shape = Normalize(pattern->gesture, normalizeScale, detail);
    if (!shape) return std::nullopt;
    PreparedPattern out{std::move(pattern), {}};
    for (const GestureLine& line : shape->lines) {
        std::optional<PreparedLine> reversed;
        if (!out.source->useLinesDirections) {
            std::vector<Vec2> back(line.points.rbegin(), line.points.rend());
            reversed.emplace(back, line.closedLine);
        }
        out.lines.push_back({PreparedLine(line.points, line.closedLine), std::move(reversed)});
    }
    return out;
}

std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar) {
    std::optional<Score> forward = CompareDirection(drawn, pattern.forward, bar);
    if (!pattern.reversed) return forward;
    // The reversed line only matters when it is at least as good as the forward one.
    float reversedBar = forward ? std::max(bar, forward->score()) : bar;
    std::optional<Score> reversed = CompareDirection(drawn, *pattern.reversed, reversedBar);
    return reversed ? reversed : forward;
}

float GuessLine(const DrawnLine& drawn, const PreparedPatternLine& pattern) {
    float guess = GuessDirection(drawn, pattern.forward);
    return pattern.reversed ? std::max(guess, GuessDirection(drawn, *pattern.reversed)) : guess;
}

}  // namespace game::GestureRecognizer
