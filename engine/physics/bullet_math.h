// physics/bullet_math: conversions between the engine's glm values and Bullet's. Bullet's
// component formulas are the same as ours, so values map one to one.
#pragma once

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"
#include "engine/physics/float_lanes.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool IsFiniteBt(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Rotation vector (axis times angle in radians) of q, taking the short way round.
inline btVector3 RotationVector(btQuaternion q) {
    if (q.w() < 0) q = -q;
    btVector3 v(q.x(), q.y(), q.z());
    btScalar s = v.length();
    if (s < btScalar(1e-9)) return v * 2;
    btScalar angle = 2 * std::atan2(s, q.w());
    return v * (angle / s);
}

// Bullet's a * b for transforms, on lanes: the basis as Bullet's matrix product, the origin as
// a's basis times b's origin (each row's dot product summed x, y, z) plus a's origin. The same
// operations in the same order, so the same bits; for the poses converted every step. A file
// calling it is built with -ffp-contract=off.
[[gnu::always_inline]] inline btTransform Compose(const btTransform& a, const btTransform& b) {
    btTransform out;
    Multiply(a.getBasis(), b.getBasis(), out.getBasis());
    const btMatrix3x3& m = a.getBasis();
    Lanes c0{m[0][0], m[1][0], m[2][0], 0}, c1{m[0][1], m[1][1], m[2][1], 0}, c2{m[0][2], m[1][2], m[2][2], 0};
    const btVector3& x = b.getOrigin();
    StoreVector(out.getOrigin(), ((c0 * Splat(x.x()) + c1 * Splat(x.y())) + c2 * Splat(x.z())) + Load(a.getOrigin()));
    return out;
}

}  // namespace engine::physics_detail
