/*
 * Pins the conventions of the vector and quaternion helpers: a left-handed frame, angles in
 * degrees, a fixed Euler order and finite results for degenerate directions. Rotations are
 * compared by the angle between them or by the vectors they turn, since different Euler triples
 * can mean the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace engine {
namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, LeftHandedYawTurnsForwardTowardRight) {
    ExpectVec(math::Euler(0, 90, 0) * math::kForward, {1, 0, 0});
    // Pitch +90 about x takes forward down in a left-handed frame.
    ExpectVec(math::Euler(90, 0, 0) * math::kForward, {0, -1, 0});
    ExpectVec(math::Euler(0, 0, 90) * math::kRight, {0, 1, 0});
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Products apply right to left: 10 about forward first, then 20 about right, then 30 about up.
    Quat composed = math::AngleAxis(30, math::kUp) * math::AngleAxis(20, math::kRight) * math::AngleAxis(10, math::kForward);
    EXPECT_LT(math::Angle(math::Euler(20, 30, 10), composed), 1e-3f);
}

TEST(MathTest, EulerRoundTripsThroughToEuler) {
    const Vec3 cases[] = {{10, 20, 30}, {80, 200, 5}, {0, 0, 0}, {350, 10, 270}, {-30, 45, 0}};
    for (const Vec3& e : cases) {
        Quat q = math::Euler(e);
        EXPECT_LT(math::Angle(math::Euler(math::ToEuler(q)), q), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(MathTest, LookRotationMapsForwardAndKeepsUp) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}};
    for (const Vec3& d : dirs) {
        Quat q = math::LookRotation(d);
        ExpectVec(q * math::kForward, math::Normalized(d));
        EXPECT_NEAR((q * math::kRight).y, 0, 1e-4) << "right stays level";
    }
    // Degenerate inputs stay finite.
    EXPECT_TRUE(math::IsFinite(math::LookRotation({0, 1, 0})));
    EXPECT_LT(math::Angle(math::LookRotation({0, 0, 0}), math::Identity()), 1e-4f);
}

TEST(MathTest, SlerpAndLerpClampT) {
    Quat a = math::Identity(), b = math::Euler(0, 90, 0);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), math::Euler(0, 45, 0)), 0, 1e-2);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 2.0f), b), 0, 1e-2);
    // Clamping t to 0 gives the start value; unclamped it would be -10.
    EXPECT_FLOAT_EQ(math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    // The short way from 350 to 10 is +20, so halfway is 360, not wrapped to 0; a plain lerp would
    // give 180.
    EXPECT_FLOAT_EQ(math::LerpAngle(350, 10, 0.5f), 360);
}

}  // namespace
}  // namespace engine
