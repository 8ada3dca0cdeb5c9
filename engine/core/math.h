// core/math: vectors, quaternions and the world's conventions on top of glm.
// Left-handed (x right, y up, z forward); quaternions (x, y, z, w); Euler angles in degrees,
// applied z first, then x, then y. Never touches scene state.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z) but names them x, y, z, w like ours
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler degrees, z applied first, then x, then y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler degrees (each in [0, 360)) that Euler() maps back to the same rotation.
Vec3 ToEuler(const Quat& q);

// Maps local +z onto forward, keeping local +y as close to up as possible.
// A zero forward gives the identity; forward parallel to up picks a stable sideways axis.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat AngleAxis(float degrees, const Vec3& axis);
// Shortest rotation taking direction from onto direction to.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// The cosine of half that angle, in [0, 1] (NaN for a NaN rotation): what Angle takes the arc
// cosine of, for tests that only ask whether a turn is there at all.
float HalfAngleCosine(const Quat& a, const Quat& b);
// Angle in degrees between two directions; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
// Signed angle in degrees from a to b around axis.
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);

Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);    // t clamped to [0, 1]
float Lerp(float a, float b, float t);                // t clamped to [0, 1]
float LerpAngle(float a, float b, float t);           // degrees, the short way round
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);

Vec3 Normalized(const Vec3& v);  // zero stays zero
float Magnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

// Left-handed view and projection; the projection maps depth to [-1, 1] as GL wants.
Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace engine
