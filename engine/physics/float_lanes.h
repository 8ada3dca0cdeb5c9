// physics/float_lanes: four-lane float vectors (GCC/Clang vector extensions: SSE on x86-64, NEON
// on ARM, plain floats elsewhere) for code that must round exactly as Bullet's scalar vector
// arithmetic does. Every lane operation is one IEEE operation per lane; a file using them is
// built with -ffp-contract=off so no multiply and add is fused.
#pragma once

#include <cstring>

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

namespace engine::physics_detail {

static_assert(sizeof(btScalar) == sizeof(float), "the lanes are written for Bullet's single precision");

typedef float Lanes __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes Load(const btVector3& v) {
    Lanes lanes;
    std::memcpy(&lanes, v.m_floats, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline Lanes Splat(btScalar s) {
    return Lanes{s, s, s, s};
}

// A btVector3 as Bullet's own arithmetic leaves it: x, y, z and a zero fourth lane.
[[gnu::always_inline]] inline void StoreVector(btVector3& v, Lanes lanes) {
    lanes[3] = 0;
    std::memcpy(v.m_floats, &lanes, sizeof lanes);
}

// Three floats, as Bullet's rows take a vector (the fourth is not theirs).
[[gnu::always_inline]] inline void Store3(btScalar* out, Lanes lanes) {
    std::memcpy(out, &lanes, 3 * sizeof(float));
}

// Bullet's a.cross(b): (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
[[gnu::always_inline]] inline Lanes Cross(Lanes a, Lanes b) {
    Lanes aYzx = __builtin_shufflevector(a, a, 1, 2, 0, 3), aZxy = __builtin_shufflevector(a, a, 2, 0, 1, 3);
    Lanes bYzx = __builtin_shufflevector(b, b, 1, 2, 0, 3), bZxy = __builtin_shufflevector(b, b, 2, 0, 1, 3);
    return aYzx * bZxy - aZxy * bYzx;
}

// Row i of Bullet's a * b: element j is b[0][j] a[i][0] + b[1][j] a[i][1] + b[2][j] a[i][2],
// summed left to right as Bullet sums it.
[[gnu::always_inline]] inline Lanes ProductRow(const btMatrix3x3& a, int i, Lanes b0, Lanes b1, Lanes b2) {
    return (b0 * Splat(a[i][0]) + b1 * Splat(a[i][1])) + b2 * Splat(a[i][2]);
}

// Bullet's a * b for 3 × 3 matrices; out is neither a nor b.
[[gnu::always_inline]] inline void Multiply(const btMatrix3x3& a, const btMatrix3x3& b, btMatrix3x3& out) {
    Lanes b0 = Load(b[0]), b1 = Load(b[1]), b2 = Load(b[2]);
    Lanes r0 = ProductRow(a, 0, b0, b1, b2), r1 = ProductRow(a, 1, b0, b1, b2),
          r2 = ProductRow(a, 2, b0, b1, b2);
    StoreVector(out[0], r0);
    StoreVector(out[1], r1);
    StoreVector(out[2], r2);
}

}  // namespace engine::physics_detail
