/*
 * Stateless rotation, angle, interpolation and matrix helpers over glm. Directions mostly pass
 * through Normalized, which turns a near-zero vector into exact zero, and the rotation builders
 * test for that zero to return a defined result. Euler composes three AngleAxis turns, and ToEuler
 * reads the same order back out of the matrix.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(const Vec3& d) {
    // Applied z, then x, then y: the rightmost factor acts first on a vector.
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

namespace {
float Wrap360(float deg) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. Results within 1e-4 of 360 snap
    // to 0, which keeps a tiny negative angle from reading as almost a full turn.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sinX = -m[2][1];  // row 1, col 2
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Both atan2 pairs share the factor cos x, which cancels unless it is near zero; the limit is
    // at about 89.2 degrees.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Here y and z turn about the same line, so only their combination is known: Euler(90, 30,
        // 10) reads back as about (90, 20, 0).
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0)) return Identity();
    Vec3 u = Normalized(up);
    if (u == Vec3(0)) u = kUp;
    Vec3 r = glm::cross(u, f);  // left-handed: right = up x forward
    if (glm::length(r) < 1e-6f) {
        // Forward along up: pick any perpendicular axis so the result stays defined.
        Vec3 alt = std::abs(f.x) < 0.9f ? kRight : kForward;
        // The part of alt perpendicular to f; alt was chosen not to lie along f, so this is not
        // zero.
        r = glm::cross(glm::cross(f, alt), f);
    }
    r = glm::normalize(r);
    // Recomputed because the given up need not be perpendicular to forward.
    Vec3 u2 = glm::cross(f, r);
    glm::mat3 m(r, u2, f);  // columns: local x, y, z in world
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Identity();
    float d = glm::dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
    // turn.
    if (d < -1.0f + 1e-6f) {
        Vec3 axis = glm::cross(kRight, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    // (1 + cos, sin · axis) is a multiple of the half-angle quaternion, so normalising is enough;
    // the constructor takes w first.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float HalfAngleCosine(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence abs. The argument order of min lets NaN through.
    return std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
}

float Angle(const Quat& a, const Quat& b) { return 2.0f * std::acos(HalfAngleCosine(a, b)) * kRad2Deg; }

float Angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    float angle = Angle(a, b);
    // The axis only picks the sign; the size is the full angle between a and b, not one projected
    // onto a plane.
    float s = glm::dot(axis, glm::cross(a, b));
    return s < 0 ? -angle : angle;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpAngle(float a, float b, float t) {
    // From 350 to 10 the raw difference of -340 becomes 20. The result is not wrapped: t = 1 gives
    // 370.
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return a + delta * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Lands exactly on the target once in reach: from 0 to 10 by 4 goes 4, 8, 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float InverseLerp(float a, float b, float v) {
    // An empty range gives 0 instead of a division by zero; a may be greater than b.
    if (std::abs(b - a) < 1e-12f) return 0;
    return Clamp01((v - a) / (b - a));
}

Vec3 Normalized(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-12f ? v / l : Vec3(0);
}

float Magnitude(const Vec3& v) { return glm::length(v); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    Vec3 n = Normalized(normal);
    return v - n * glm::dot(v, n);
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Mat4 Perspective(float fovYDegrees, float aspect, float n, float f) {
    return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect, n, f);
}

Mat4 Orthographic(float l, float r, float b, float t, float n, float f) { return glm::orthoLH_NO(l, r, b, t, n, f); }

Mat4 TRS(const Vec3& p, const Quat& q, const Vec3& s) {
    Mat4 m = glm::mat4_cast(q);
    // Scaling the columns makes scale act before rotation, along the local axes.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1);
    return m;
}

}  // namespace engine::math
