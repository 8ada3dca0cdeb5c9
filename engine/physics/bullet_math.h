// physics/bullet_math: conversions between the engine's glm values and Bullet's. Bullet's
// component formulas are the same as ours, so values map one to one.
#pragma once

#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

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

}  // namespace engine::physics_detail
