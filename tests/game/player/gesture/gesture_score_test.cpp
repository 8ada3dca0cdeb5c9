/*
 * Checks how two point lists are compared, from the parts up to the whole. Score folds a position,
 * a curvature and an angle distance into one value from 0 to 1, where higher is better.
 * DeltaAngle, Directions and Curvatures are tested on lines and circles whose angles can be worked
 * out by hand. ListScore then compares whole lists, either index by index or, for closed shapes,
 * from the best start point.
 */
#include "game/player/gesture/gesture_score.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace game::GestureRecognizer {
namespace {

using engine::Vec2;

// The points are 360 / n degrees apart and the last stops one step short of the first, so no point
// repeats. A startIndex begins the same loop further along, and a turnSign of -1 runs it
// clockwise.
std::vector<Vec2> CirclePoints(int n, int startIndex, float turnSign = 1) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        float a = turnSign * 6.2831853f * float(i + startIndex) / float(n);
        points.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    return points;
}

std::vector<Vec2> LinePoints(int n, Vec2 step) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) points.push_back(step * float(i));
    return points;
}

TEST(GestureScore, FoldsDistancesWithPositionWeightedFourTimes) {
    struct Case {
        Score distances;
        // Each term is 1 - distance / 50, held at 0 or above: a curvature distance of 25 gives (4
        // + 0.5 + 1) / 6.
        float expected;
    } cases[] = {
        {{0, 0, 0}, 1.0f},       {{50, 50, 50}, 0.0f},
        {{25, 0, 0}, 4.0f / 6},  // (4 * 0.5 + 1 + 1) / 6
        {{0, 50, 50}, 4.0f / 6}, {{0, 25, 0}, 5.5f / 6},
        {{0, 0, 100}, 5.0f / 6},                       // each term is clamped on its own
        {{200, 200, 200}, 0.0f}, {{-10, 0, 0}, 1.0f},  // the total is clamped too
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.distances.score(), c.expected, 1e-6f)
            << c.distances.positionDistance << " " << c.distances.curvatureDistance << " "
            << c.distances.angleDistance;
    }
}

TEST(GestureScore, MaxDistanceScoresZeroAndComparisonsUseTheScore) {
    Score s{1, 2, 3};
    s.InitMax();
    EXPECT_EQ(s.positionDistance, std::numeric_limits<float>::max());
    EXPECT_EQ(s.score(), 0.0f);
    // Smaller position distance wins although the sum of distances is larger.
    Score near{10, 0, 0}, far{0, 40, 40};
    // near scores (4 * 0.8 + 1 + 1) / 6 = 0.867 and far scores (4 + 0.2 + 0.2) / 6 = 0.733; the
    // higher score counts as greater.
    EXPECT_TRUE(near > far);
    EXPECT_TRUE(far < near);
    EXPECT_TRUE((near >= Score{10, 0, 0}));
    EXPECT_FALSE((near > Score{10, 0, 0}));
}

// Results lie above -180 and up to 180, so a half turn is +180 from either side. Whole turns drop
// out, as from 720 to 45.
TEST(GestureScore, DeltaAngleIsTheShortWaySigned) {
    struct Case {
        float from, to, expected;
    } cases[] = {{0, 90, 90},   {90, 0, -90},  {350, 10, 20}, {10, 350, -20},
                 {0, 180, 180}, {180, 0, 180}, {720, 45, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << " -> " << c.to;
}

TEST(GestureScore, DirectionsFollowTheChordAcrossTwentyPoints) {
    // Straight down is 270, not -90: directions are not signed.
    for (float d : Directions(LinePoints(30, {0, -1}))) EXPECT_NEAR(d, 270.0f, 1e-4f);
    std::vector<float> circle = Directions(CirclePoints(101, 0));
    // Counter-clockwise from the right: the chord at the start only reaches back to point 0.
    EXPECT_NEAR(circle[0], 90.0f + 1800.0f / 101, 0.01f);
    // Here the chord runs from point 40 to point 60, so it is parallel to the tangent at point 50,
    // which is 90 degrees ahead of that point's own angle.
    EXPECT_NEAR(circle[50], 90.0f + 18000.0f / 101, 0.01f);
}

TEST(GestureScore, CurvatureIsTheTurnOverTenPointsWithZeroEnds) {
    std::vector<float> line = Curvatures(LinePoints(30, {1, 1}));
    ASSERT_EQ(line.size(), 30u);
    for (float c : line) EXPECT_NEAR(c, 0.0f, 1e-4f);

    std::vector<float> left = Curvatures(CirclePoints(101, 0)), right = Curvatures(CirclePoints(101, 0, -1));
    ASSERT_EQ(left.size(), 101u);
    // Only indexes 10 to 90 have ten points on both sides; the ten entries at each end stay 0.
    for (int i = 10; i <= 90; ++i) {
        EXPECT_NEAR(left[i], 3600.0f / 101, 0.01f) << i;  // ten steps of a 101-corner loop
        EXPECT_NEAR(right[i], -3600.0f / 101, 0.01f) << i;
    }
    EXPECT_EQ(left[9], 0.0f);
    EXPECT_EQ(left[91], 0.0f);
    // The result can be longer than the input, so its size must not be used as the number of
    // points.
    EXPECT_EQ(Curvatures(LinePoints(15, {1, 0})).size(), 20u);  // short lists: twenty zeros
}

TEST(GestureScore, ClosedListFindsTheStartPointOfALoop) {
    // The drawn loop starts 30 steps, about 107 degrees, further along. Index by index the points
    // lie far apart, though the shape is the same.
    std::vector<Vec2> pattern = CirclePoints(101, 0), drawn = CirclePoints(101, 30);
    Score open = ListScore(drawn, pattern, false), closed = ListScore(drawn, pattern, true);
    EXPECT_LT(open.score(), 0.5f);
    EXPECT_NEAR(closed.positionDistance, 0.0f, 1e-4f);
    EXPECT_GT(closed.score(), 0.99f);
    EXPECT_EQ(ListScore(drawn, {}, true).score(), 1.0f);  // nothing to compare with
}

// The closed score is the best open score over every shifted copy, bit for bit.
TEST(GestureScore, ClosedListEqualsTheBestOfEveryShiftedCopy) {
    // A fixed seed gives the same points on every run.
    std::mt19937 gen(99);
    std::uniform_real_distribution<float> unit(0, 1);
    auto randomPoints = [&](size_t n) {
        std::vector<Vec2> points;
        for (size_t i = 0; i < n; ++i) points.push_back({unit(gen), unit(gen)});
        return points;
    };
    // The sizes include unequal lengths, lists around twenty points and lists too short for a
    // curvature window, down to a single point.
    struct Case {
        size_t a, b;
    } cases[] = {{101, 101}, {101, 100}, {40, 60}, {15, 25}, {21, 20}, {6, 9}, {1, 1}};
    for (const Case& c : cases) {
        std::vector<Vec2> a = randomPoints(c.a), b = randomPoints(c.b);
        Score best;
        for (size_t s = 0; s < b.size(); ++s) {
            std::vector<Vec2> shifted;
            // Running k up to and including the size repeats the first point at the end, which
            // closes the loop: three points shifted by one give b1, b2, b0, b1.
            for (size_t k = 0; k <= b.size(); ++k) shifted.push_back(b[(s + k) % b.size()]);
            Score open = ListScore(a, shifted, false);
            // The first shift is taken unconditionally, so the initial value of best plays no
            // part. The strict comparison keeps the earliest shift on a tie, which matters because
            // the distances are compared below, not just the score.
            if (s == 0 || open > best) best = open;
        }
        Score closed = ListScore(a, b, true);
        // Exact equality means that even the order of the float additions counts; a faster closed
        // search that sums differently can fail here.
        EXPECT_EQ(closed.positionDistance, best.positionDistance) << c.a << " " << c.b;
        EXPECT_EQ(closed.curvatureDistance, best.curvatureDistance) << c.a << " " << c.b;
        EXPECT_EQ(closed.angleDistance, best.angleDistance) << c.a << " " << c.b;
    }
}

TEST(GestureScore, IdenticalOpenListsHaveNoDistance) {
    std::vector<Vec2> points = CirclePoints(101, 0);
    // Each value is compared with itself, so the differences are exactly zero and need no
    // tolerance.
    Score s = ListScore(points, points, false);
    EXPECT_EQ(s.positionDistance, 0.0f);
    EXPECT_EQ(s.curvatureDistance, 0.0f);
    EXPECT_EQ(s.angleDistance, 0.0f);
    // A mirrored loop is far away: every direction and turn differs.
    EXPECT_LT(ListScore(points, CirclePoints(101, 0, -1), false).score(), 0.75f);
}

}  // namespace
}  // namespace game::GestureRecognizer
