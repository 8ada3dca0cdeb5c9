// player/gesture: four floats processed at once (SSE2 where the compiler has it, plain arrays
// otherwise) with exactly the IEEE operations of scalar floats, so a lane's sums equal a plain
// loop's bit for bit. For the recognizer's comparisons; header-only, no state. Eight lanes with
// the same operations are in float_lanes_wide.h.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::GestureRecognizer {

constexpr int kWidth = 4;     // floats per Lanes, and copies of a drawn value kept for them
constexpr int kMaxWidth = 8;  // the widest lanes any comparison uses (tables are padded for it)

#if defined(__SSE2__)
struct Lanes {
    static constexpr int kCount = kWidth;
    __m128 v;
    static Lanes Load(const float* p) { return {_mm_loadu_ps(p)}; }
    // A value kept kWidth times from p on, in every lane.
    static Lanes Spread(const float* p) { return Load(p); }
    static Lanes Set(float f) { return {_mm_set1_ps(f)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
};
struct Mask {
    __m128 v;
    unsigned Bits() const { return static_cast<unsigned>(_mm_movemask_ps(v)); }
};
inline Lanes operator+(Lanes a, Lanes b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline Lanes operator-(Lanes a, Lanes b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline Lanes operator*(Lanes a, Lanes b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline Lanes operator/(Lanes a, Lanes b) {
    return {_mm_div_ps(a.v, b.v)};
}
inline Lanes Sqrt(Lanes a) {
    return {_mm_sqrt_ps(a.v)};
}
inline Lanes Abs(Lanes a) {
    return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)};
}
inline Mask operator<(Lanes a, Lanes b) {
    return {_mm_cmplt_ps(a.v, b.v)};
}
inline Mask operator>(Lanes a, Lanes b) {
    return {_mm_cmpgt_ps(a.v, b.v)};
}
inline Mask operator>=(Lanes a, Lanes b) {
    return {_mm_cmpge_ps(a.v, b.v)};
}
inline Lanes Select(Mask m, Lanes yes, Lanes no) {
    return {_mm_or_ps(_mm_and_ps(m.v, yes.v), _mm_andnot_ps(m.v, no.v))};
}
// The value where the mask is set, +0 elsewhere.
inline Lanes Where(Mask m, Lanes value) {
    return {_mm_and_ps(m.v, value.v)};
}
// a where a < b, else b (as a < b ? a : b).
inline Lanes Min(Lanes a, Lanes b) {
    return {_mm_min_ps(a.v, b.v)};
}
// a where a > b, else b (as a > b ? a : b).
inline Lanes Max(Lanes a, Lanes b) {
    return {_mm_max_ps(a.v, b.v)};
}
#else
struct Lanes {
    static constexpr int kCount = kWidth;
    std::array<float, kWidth> v;
    static Lanes Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static Lanes Spread(const float* p) { return Load(p); }
    static Lanes Set(float f) { return {{f, f, f, f}}; }
    void Store(float* p) const { std::copy(v.begin(), v.end(), p); }
};
struct Mask {
    std::array<bool, kWidth> v;
    unsigned Bits() const {
        unsigned bits = 0;
        for (int l = 0; l < kWidth; ++l) bits |= unsigned(v[l]) << l;
        return bits;
    }
};
template <class Op>
inline Lanes Each(Lanes a, Lanes b, Op op) {
    Lanes out;
    for (int l = 0; l < kWidth; ++l) out.v[l] = op(a.v[l], b.v[l]);
    return out;
}
template <class Op>
inline Mask Test(Lanes a, Lanes b, Op op) {
    Mask out;
    for (int l = 0; l < kWidth; ++l) out.v[l] = op(a.v[l], b.v[l]);
    return out;
}
inline Lanes operator+(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x + y; });
}
inline Lanes operator-(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x - y; });
}
inline Lanes operator*(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x * y; });
}
inline Lanes operator/(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x / y; });
}
inline Lanes Sqrt(Lanes a) {
    return Each(a, a, [](float x, float) { return std::sqrt(x); });
}
inline Lanes Abs(Lanes a) {
    return Each(a, a, [](float x, float) { return std::abs(x); });
}
inline Mask operator<(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x < y; });
}
inline Mask operator>(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x > y; });
}
inline Mask operator>=(Lanes a, Lanes b) {
    return Test(a, b, [](float x, float y) { return x >= y; });
}
inline Lanes Select(Mask m, Lanes yes, Lanes no) {
    for (int l = 0; l < kWidth; ++l) no.v[l] = m.v[l] ? yes.v[l] : no.v[l];
    return no;
}
inline Lanes Where(Mask m, Lanes value) {
    return Select(m, value, Lanes::Set(0));
}
inline Lanes Min(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline Lanes Max(Lanes a, Lanes b) {
    return Each(a, b, [](float x, float y) { return x > y ? x : y; });
}
#endif

}  // namespace game::GestureRecognizer
