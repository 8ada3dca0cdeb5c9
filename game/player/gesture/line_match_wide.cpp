// The start-point search of line_match.cpp eight lanes wide, for x86-64 processors with AVX2.
// Everything from the target switch on is built for AVX2, and the lane code's helpers are local
// to this file, so none of it runs unless WidestLanes() has found AVX2. The standard headers come
// before the switch: what they define stays built for any processor.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "game/player/gesture/float_lanes.h"
#include "game/player/gesture/gesture_score.h"
#include "game/player/gesture/line_match.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__ANDROID__)
#define FF_WIDE_LANES 1
#endif

#ifdef FF_WIDE_LANES
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "game/player/gesture/float_lanes_wide.h"
#include "game/player/gesture/line_match_lanes.h"

namespace game::GestureRecognizer {

float PreparedLine::WidePositionBounds(const MeasuredLine& a, std::span<float> bounds,
                                       std::span<float> sums) const {
    return PositionBoundsIn<WideLanes>(a, bounds, sums);
}

float PreparedLine::WideRefineBounds(const MeasuredLine& a, float bar, std::span<float> bounds,
                                     std::span<const float> sums) const {
    return RefineBoundsIn<WideLanes>(a, bar, bounds, sums);
}

std::optional<Score> PreparedLine::WideCompareLoop(const MeasuredLine& a, float bar,
                                                   std::span<float> bounds) const {
    return CompareLoop<WideLanes>(a, bar, bounds);
}

}  // namespace game::GestureRecognizer

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace game::GestureRecognizer {

int WidestLanes() {
    static const int widest = __builtin_cpu_supports("avx2") ? 8 : 4;  // the processor's, fixed
    return widest;
}

}  // namespace game::GestureRecognizer

#else

#include "game/player/gesture/line_match_lanes.h"

namespace game::GestureRecognizer {

int WidestLanes() {
    return 4;
}

// Never reached (no line is measured eight wide here); four lanes, so it would still be right.
float PreparedLine::WidePositionBounds(const MeasuredLine& a, std::span<float> bounds,
                                       std::span<float> sums) const {
    return PositionBoundsIn<Lanes>(a, bounds, sums);
}

float PreparedLine::WideRefineBounds(const MeasuredLine& a, float bar, std::span<float> bounds,
                                     std::span<const float> sums) const {
    return RefineBoundsIn<Lanes>(a, bar, bounds, sums);
}

std::optional<Score> PreparedLine::WideCompareLoop(const MeasuredLine& a, float bar,
                                                   std::span<float> bounds) const {
    return CompareLoop<Lanes>(a, bar, bounds);
}

}  // namespace game::GestureRecognizer

#endif
