/*
 * Scores one drawn line against one pattern line in the one or two directions the pattern allows.
 * The steps run in a fixed order over the same arrays: BoundLine fills bounds and sums,
 * RefineBoundLine tightens the bounds, and CompareLine uses them to find the exact score. The
 * arrays hold the forward line's start points first and the reversed line's after them, and each
 * step splits them at the same place. A drawn line that does not fit the prepared one skips the
 * bounds and has its point list compared in full.
 */
#include "game/player/gesture/prepared_pattern.h"

#include <algorithm>

#include "game/player/gesture/gesture_normalize.h"

namespace game::GestureRecognizer {
namespace {

std::optional<Score> CompareDirection(const DrawnLine& drawn, const PreparedLine& pattern, float bar,
                                      std::span<float> bounds) {
    if (pattern.Fits(drawn.measured)) return pattern.Compare(drawn.measured, bar, bounds);
    // ListScore takes no bar, so the bar is applied afterwards; a score equal to it is kept, which
    // the tie rule in CompareLine relies on.
    Score s = ListScore(drawn.points, pattern.Line(), pattern.Closed());
    if (s.score() < bar) return std::nullopt;
    return s;
}

float BoundDirection(const DrawnLine& drawn, const PreparedLine& pattern, std::span<float> bounds,
                     std::span<float> sums) {
    if (pattern.Fits(drawn.measured)) return pattern.PositionBounds(drawn.measured, bounds, sums);
    std::fill(bounds.begin(), bounds.end(), 1.0f);  // compared in full; only the largest is read
    // 1 is the highest score there is, so this bound never rules the line out before it is
    // compared.
    return 1.0f;
}

float RefineDirection(const DrawnLine& drawn, const PreparedLine& pattern, float bar, std::span<float> bounds,
                      std::span<const float> sums) {
    if (pattern.Fits(drawn.measured)) return pattern.RefineBounds(drawn.measured, bar, bounds, sums);
    // BoundDirection left sums unwritten for such a line, so they must not be read here; the bound
    // stays 1.
    return 1.0f;
}

size_t Shifts(const PreparedLine& line) {
    return static_cast<size_t>(line.Shifts());
}

}  // namespace

std::optional<PreparedPattern> PreparePattern(std::shared_ptr<const GesturePattern> pattern,
                                              bool normalizeScale, int detail) {
    auto shape = Normalize(pattern->gesture, normalizeScale, detail);
    if (!shape) return std::nullopt;
    // pattern is moved from here, so the code below reads the flags through out.source.
    PreparedPattern out{std::move(pattern), {}};
    for (const GestureLine& line : shape->lines) {
        std::optional<PreparedLine> reversed;
        if (!out.source->useLinesDirections) {
            // The reversed line is the normalised points read backwards; they are not normalised a
            // second time.
            std::vector<Vec2> back(line.points.rbegin(), line.points.rend());
            reversed.emplace(back, line.closedLine);
        }
        out.lines.push_back({PreparedLine(line.points, line.closedLine), std::move(reversed)});
    }
    return out;
}

size_t BoundsSize(const PreparedPatternLine& pattern) {
    // With 32 start points each way this is 64: entries 0 to 31 are forward, 32 to 63 reversed.
    return Shifts(pattern.forward) + (pattern.reversed ? Shifts(*pattern.reversed) : 0);
}

float BoundLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, std::span<float> bounds,
                std::span<float> sums) {
    size_t split = Shifts(pattern.forward);
    float forward = BoundDirection(drawn, pattern.forward, bounds.first(split), sums.first(split));
    if (!pattern.reversed) return forward;
    return std::max(forward,
                    BoundDirection(drawn, *pattern.reversed, bounds.subspan(split), sums.subspan(split)));
}

LineBound RefineBoundLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar,
                          std::span<float> bounds, std::span<const float> sums) {
    size_t split = Shifts(pattern.forward);
    LineBound out;
    // Both directions are refined against the caller's bar, as neither has an exact score yet.
    out.forward = RefineDirection(drawn, pattern.forward, bar, bounds.first(split), sums.first(split));
    if (pattern.reversed)
        out.reversed = RefineDirection(drawn, *pattern.reversed, bar, bounds.subspan(split), sums.subspan(split));
    return out;
}

std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar,
                                 std::span<float> bounds, const LineBound& largest) {
    size_t split = Shifts(pattern.forward);
    std::span<float> forwardBounds = bounds.first(split);
    if (!pattern.reversed) return CompareDirection(drawn, pattern.forward, bar, forwardBounds);
    std::span<float> reversedBounds = bounds.subspan(split);
    // The more promising direction first, so its score is the other's bar. The reversed line
    // wins a tie either way.
    if (largest.reversed > largest.forward) {
        std::optional<Score> reversed = CompareDirection(drawn, *pattern.reversed, bar, reversedBounds);
        // With a bar of 0.5 and a reversed score of 0.8, forward has to reach 0.8 to give a value
        // at all; without a reversed score the bar stays 0.5.
        float forwardBar = reversed ? std::max(bar, reversed->score()) : bar;
        std::optional<Score> forward = CompareDirection(drawn, pattern.forward, forwardBar, forwardBounds);
        return forward && (!reversed || *forward > *reversed) ? forward : reversed;
    }
    std::optional<Score> forward = CompareDirection(drawn, pattern.forward, bar, forwardBounds);
    float reversedBar = forward ? std::max(bar, forward->score()) : bar;
    std::optional<Score> reversed = CompareDirection(drawn, *pattern.reversed, reversedBar, reversedBounds);
    // No comparison is needed: a reversed value exists only if it reached forward's score. After a
    // forward 0.8, a reversed 0.8 wins the tie, while 0.7 gives none and forward is returned.
    return reversed ? reversed : forward;
}

std::optional<Score> CompareLine(const DrawnLine& drawn, const PreparedPatternLine& pattern, float bar) {
    std::vector<float> bounds(BoundsSize(pattern)), sums(bounds.size());
    // The returned bound is not needed here; the call is made to fill the two arrays that the next
    // steps read.
    BoundLine(drawn, pattern, bounds, sums);
    LineBound largest = RefineBoundLine(drawn, pattern, bar, bounds, sums);
    return CompareLine(drawn, pattern, bar, bounds, largest);
}

}  // namespace game::GestureRecognizer
