// player/gesture: eight floats processed at once with AVX, the same IEEE operations in the same
// order per lane as Lanes (float_lanes.h), so either width gives a lane's sums bit for bit. Only
// for code built for AVX2 (line_match_wide.cpp) and run where the processor has it.
#pragma once

#include <immintrin.h>

#include "game/player/gesture/float_lanes.h"

namespace game::GestureRecognizer {

struct WideLanes {
    static constexpr int kCount = 8;
    __m256 v;
    static WideLanes Load(const float* p) { return {_mm256_loadu_ps(p)}; }
    static WideLanes Set(float f) { return {_mm256_set1_ps(f)}; }
    // A value kept kWidth times from p on, in every lane.
    static WideLanes Spread(const float* p) { return {_mm256_broadcast_ss(p)}; }
    void Store(float* p) const { _mm256_storeu_ps(p, v); }
};
static_assert(WideLanes::kCount <= kMaxWidth);

struct WideMask {
    __m256 v;
    unsigned Bits() const { return static_cast<unsigned>(_mm256_movemask_ps(v)); }
};

inline WideLanes operator+(WideLanes a, WideLanes b) {
    return {_mm256_add_ps(a.v, b.v)};
}
inline WideLanes operator-(WideLanes a, WideLanes b) {
    return {_mm256_sub_ps(a.v, b.v)};
}
inline WideLanes operator*(WideLanes a, WideLanes b) {
    return {_mm256_mul_ps(a.v, b.v)};
}
inline WideLanes operator/(WideLanes a, WideLanes b) {
    return {_mm256_div_ps(a.v, b.v)};
}
inline WideLanes Sqrt(WideLanes a) {
    return {_mm256_sqrt_ps(a.v)};
}
inline WideLanes Abs(WideLanes a) {
    return {_mm256_andnot_ps(_mm256_set1_ps(-0.0f), a.v)};
}
// Ordered comparisons, false with a NaN, as SSE's cmplt, cmpgt and cmpge.
inline WideMask operator<(WideLanes a, WideLanes b) {
    return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OS)};
}
inline WideMask operator>(WideLanes a, WideLanes b) {
    return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OS)};
}
inline WideMask operator>=(WideLanes a, WideLanes b) {
    return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OS)};
}
inline WideLanes Select(WideMask m, WideLanes yes, WideLanes no) {
    return {_mm256_blendv_ps(no.v, yes.v, m.v)};
}
inline WideLanes Where(WideMask m, WideLanes value) {
    return {_mm256_and_ps(m.v, value.v)};
}
// a where a < b, else b; a where a > b, else b (as minps and maxps).
inline WideLanes Min(WideLanes a, WideLanes b) {
    return {_mm256_min_ps(a.v, b.v)};
}
inline WideLanes Max(WideLanes a, WideLanes b) {
    return {_mm256_max_ps(a.v, b.v)};
}

}  // namespace game::GestureRecognizer
