/*
 * Checks the steps that bring a drawn gesture into a form that can be compared point by point.
 * CloseLine, ScaleToUnitSquare and Resample are first called one at a time, then together through
 * Normalize, whose bool switches scaling on and whose number counts steps, so 100 gives 101
 * points. Normalize returns an optional, which is empty when a line has no points.
 */
#include "game/player/gesture/gesture_normalize.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace game::GestureRecognizer {
namespace {

// The tolerance is absolute, so callers working with larger coordinates pass a wider one to allow
// for float rounding.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(GestureNormalize, ClosingAddsAPointJustShortOfTheStart) {
    GestureLine closed{{{0, 0}, {10, 0}, {10, 10}}, true};
    GestureLine out = CloseLine(closed);
    ASSERT_EQ(out.points.size(), 4u);
    // The added point lies one hundredth of the way from the start (0, 0) to the last point (10,
    // 10).
    ExpectNear(out.points[3], {0.1f, 0.1f});
    EXPECT_TRUE(out.closedLine);
    EXPECT_EQ(CloseLine(GestureLine{closed.points, false}).points.size(), 3u);
}

TEST(GestureNormalize, ScalingKeepsTheAspectRatioCentredInTheUnitSquare) {
    // The shared box is 20 wide and 10 high. Dividing by the longer side leaves a height of 0.5,
    // which centring places between 0.25 and 0.75.
    GestureData data{{GestureLine{{{10, 20}, {30, 20}}}, GestureLine{{{20, 30}}}}};
    GestureData out = ScaleToUnitSquare(data);
    ExpectNear(out.lines[0].points[0], {0, 0.25f});
    ExpectNear(out.lines[0].points[1], {1, 0.25f});
    ExpectNear(out.lines[1].points[0], {0.5f, 0.75f});  // both lines share one box
    ExpectNear(data.lines[0].points[0], {10, 20});      // the input is left alone
}

TEST(GestureNormalize, ResamplesEvenlyAlongTheLengthWhateverTheInputDensity) {
    // An L of lengths 1 and 3; the second leg is given in many small steps.
    GestureLine sparse{{{0, 0}, {0, 1}, {3, 1}}}, dense{{{0, 0}, {0, 1}}};
    // These steps are 0.05 long but the resampled ones are 4 / 100 = 0.04, so most results fall
    // between input points.
    for (int i = 1; i <= 60; ++i) dense.points.push_back({3.0f * i / 60, 1});
    for (const GestureLine* line : {&sparse, &dense}) {
        GestureLine out = Resample(*line, 100);
        ASSERT_EQ(out.points.size(), 101u);
        ExpectNear(out.points[0], {0, 0});
        ExpectNear(out.points[10], {0, 0.4f});
        // 25 steps of 0.04 cover exactly the first leg, so this point is the corner.
        ExpectNear(out.points[25], {0, 1});
        ExpectNear(out.points[50], {1, 1}, 1e-4f);
        ExpectNear(out.points[100], {3, 1});
    }
}

TEST(GestureNormalize, CoincidentPointsBecomeCopiesOfTheFirstAtTheOrigin) {
    GestureData data{{GestureLine{{{5, 5}, {5, 5}, {5, 5}}}}};
    std::optional<GestureData> out = Normalize(data, true, 100);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->lines[0].points.size(), 101u);
    // A box of zero size offers nothing to divide by; the points go to the origin, not to the
    // centre of the unit square.
    for (Vec2 p : out->lines[0].points) ExpectNear(p, {0, 0});
    GestureLine single = Resample(GestureLine{{{7, -3}}}, 100);
    for (Vec2 p : single.points) ExpectNear(p, {7, -3});
}

TEST(GestureNormalize, WithoutScalingCoordinatesAreKept) {
    std::optional<GestureData> out = Normalize(GestureData{{GestureLine{{{100, 0}, {300, 0}}}}}, false, 100);
    ASSERT_TRUE(out);
    ExpectNear(out->lines[0].points[50], {200, 0}, 1e-3f);
}

TEST(GestureNormalize, ALineWithoutPointsCannotBeNormalised) {
    // One empty line fails the whole gesture, even though the other line is usable.
    GestureData data{{GestureLine{{{0, 0}, {1, 1}}}, GestureLine{{}, true}}};
    EXPECT_FALSE(Normalize(data, true, 100));
}

TEST(GestureNormalize, CoordinatesAtTheFloatLimitStayFinite) {
    // The width from -kBig to kBig exceeds the float range, so a plain subtraction would give
    // infinity and spoil all that follows.
    constexpr float kBig = std::numeric_limits<float>::max();
    for (bool scale : {true, false}) {
        std::optional<GestureData> out =
            Normalize(GestureData{{GestureLine{{{-kBig, 0}, {kBig, kBig}}}}}, scale, 100);
        ASSERT_TRUE(out);
        for (Vec2 p : out->lines[0].points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << scale;
    }
}

}  // namespace
}  // namespace game::GestureRecognizer
