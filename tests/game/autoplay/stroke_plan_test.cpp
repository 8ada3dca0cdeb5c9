// The bot's strokes: where it aims, how long it draws so the fling stays on the floor, and the
// pointer samples that carry it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/autoplay/stroke_plan.h"
#include "game/player/player_mgr.h"

namespace game {
namespace {

using engine::Vec2;

// The numbers are min x, max x, min y, max y, so this floor is 12 wide and 14 deep around the
// origin.
ArenaFloor Square() { return ArenaFloor({{-6, 6, -7, 7}}); }  // the first arena's floor
// Two 13 x 6 pieces joined by a 4.55-wide bridge, as in the bridged arenas.
ArenaFloor Bridged() { return ArenaFloor({{-6.5f, 6.5f, -7.5f, -1.5f}, {-2.275f, 2.275f, -1.51f, 1.51f}, {-6.5f, 6.5f, 1.5f, 7.5f}}); }

// Fixed numbers, so the cases below do not move with the shipped tuning.
StrokeTuning Tuning() {
    // Fields not set below, such as stepPixels and screenBorder, keep their shipped values; the
    // cases that use this tuning do not check them.
    StrokeTuning t;
    // The longest stroke is 18 x 0.16 = 2.88 units, and 1.4 times that, 4.03, once overshoot is
    // allowed for. The shortest is 0.32, or 0.45 with overshoot.
    t.unitsPerStep = 0.16f, t.minSteps = 2, t.maxSteps = 18, t.overshoot = 1.4f, t.reach = 0.8f;
    t.edgeMargin = 2, t.returnDepth = 3, t.pathMargin = 1.25f;
    return t;
}

// The angle between two directions of any length. Rounding can push the dot product of unit
// vectors just past 1, where acos gives NaN, hence the clamp. A zero vector still gives NaN, which
// fails the comparisons below.
float Degrees(Vec2 a, Vec2 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * 57.29578f;
}

TEST(StrokePlanTest, AimsAtTheEnemyBackFromTheEdgeOrAtTheWanderPoint) {
    // The step bounds are inclusive; equal bounds demand an exact count, while a range leaves room
    // for how the planner rounds.
    struct Case {
        const char* what;
        ArenaFloor floor;
        Vec2 fighter;
        std::optional<Vec2> enemy;
        Vec2 wander;
        StrokeReason reason;
        Vec2 direction;
        int minSteps, maxSteps;
    };
    const StrokeTuning t = Tuning();
    // The bounds fit the distance less reach, divided by unitsPerStep: 3 units off gives (3 - 0.8)
    // / 0.16, about 13.8, inside 12 to 15, and 1 unit gives 1.25, raised to the minimum of 2. The
    // floor can cut that: from y = 2 a landing must stay below 7 - 1.25 = 5.75, and 3.75 / 0.224
    // allows 16 steps. At x = 4.8 only 1.2 is left of the edgeMargin of 2, so the way back in
    // comes first.
    const Case cases[] = {
        {"enemy straight ahead, far: the longest stroke", Square(), {0, -4}, Vec2{0, 3.5f}, {3, 3}, StrokeReason::Enemy, {0, 1}, t.maxSteps, t.maxSteps},
        {"enemy one unit off: a jab", Square(), {0, 0}, Vec2{1, 0}, {3, 3}, StrokeReason::Enemy, {1, 0}, t.minSteps, t.minSteps},
        {"enemy halfway: about as many steps as the distance asks", Square(), {-2, 0}, Vec2{1, 0}, {3, 3}, StrokeReason::Enemy, {1, 0}, 12, 15},
        {"no enemy: the wander point", Square(), {0, 0}, std::nullopt, {-3, -3}, StrokeReason::Wander, {-0.7071f, -0.7071f}, 18, 18},
        {"at the right side with the enemy beyond: back in first", Square(), {4.8f, 0}, Vec2{5.5f, 0}, {3, 3}, StrokeReason::Edge, {-1, 0}, t.minSteps, t.maxSteps},
        {"near the right side with the enemy inward: at it", Square(), {4.3f, 0}, Vec2{2.3f, 0}, {3, 3}, StrokeReason::Enemy, {-1, 0}, 6, 9},
        {"near the right side, no enemy: back in first", Square(), {4.3f, 0}, std::nullopt, {5, 0}, StrokeReason::Edge, {-1, 0}, t.minSteps, t.maxSteps},
        {"near the near edge: back toward the middle", Square(), {0, -5.5f}, std::nullopt, {0, -6}, StrokeReason::Edge, {0, 1}, t.minSteps, t.maxSteps},
        {"enemy at the far edge: the stroke stops short of it", Square(), {0, 2}, Vec2{0, 6.8f}, {0, 0}, StrokeReason::Enemy, {0, 1}, 10, 16},
        {"enemy across the gap: the stroke stops short of the gap", Bridged(), {3.5f, -4}, Vec2{3.5f, 4}, {0, 0}, StrokeReason::Enemy, {0, 1}, t.minSteps, 6},
        {"enemy over the bridge: straight across it", Bridged(), {0, -4.5f}, Vec2{0, 4.5f}, {0, 0}, StrokeReason::Enemy, {0, 1}, t.maxSteps, t.maxSteps},
    };
    for (const Case& c : cases) {
        StrokePlan plan = PlanStroke(c.fighter, c.enemy, c.wander, c.floor, t);
        // Comparing names rather than enum values makes a failure print readable reasons.
        EXPECT_EQ(StrokeReasonName(plan.reason), StrokeReasonName(c.reason)) << c.what;
        EXPECT_LT(Degrees(plan.direction, c.direction), 5.0f) << c.what;
        EXPECT_GE(plan.steps, c.minSteps) << c.what;
        EXPECT_LE(plan.steps, c.maxSteps) << c.what;
        // Edge strokes are left out because they may start with less than pathMargin: at x = 4.8
        // the clearance is 1.2 against 1.25, so even a right plan would fail here.
        if (plan.reason == StrokeReason::Enemy) {
            // The landing is taken at the full overshoot, the farthest the tuning expects a fling
            // to carry, so the whole flight has to keep the margin and not just the drawn length.
            Vec2 landing = c.fighter + plan.direction * (plan.steps * t.unitsPerStep * t.overshoot);
            EXPECT_GE(c.floor.SegmentClearance(c.fighter, landing), t.pathMargin) << c.what;
        }
    }
}

TEST(StrokePlanTest, WhenEvenAJabWouldLeaveTheFloorItComesBackInstead) {
    StrokeTuning t = Tuning();
    t.edgeMargin = 1;  // lets the fighter stand nearer the edge than a jab may end
    // The fighter has 1.5 units to the edge at y = 7, more than the lowered edgeMargin. The
    // shortest jab may carry 2 x 0.16 x 1.4 = 0.45, to y = 5.95, leaving 1.05 where pathMargin
    // asks for 1.25, so no stroke at the enemy is allowed.
    StrokePlan plan = PlanStroke({0, 5.5f}, Vec2{0, 6.9f}, {0, 0}, Square(), t);
    EXPECT_EQ(StrokeReasonName(plan.reason), "edge");
    // For a unit direction this means within about 8 degrees of straight back.
    EXPECT_LT(plan.direction.y, -0.99f);
}

TEST(StrokePlanTest, AFlightTowardTheEdgeIsCaught) {
    ArenaFloor floor = Square();
    // Half a second at 6 units a second leads from x = 4 to x = 7, past the edge at 6. The two
    // flights below both end at x = 1, well inside.
    EXPECT_TRUE(HeadingOffFloor({4, 0}, {6, 0}, floor, 0.5f, 0.6f)) << "3 units in half a second from 2 off the edge";
    EXPECT_FALSE(HeadingOffFloor({4, 0}, {-6, 0}, floor, 0.5f, 0.6f)) << "flying inward";
    EXPECT_FALSE(HeadingOffFloor({0, 0}, {2, 0}, floor, 0.5f, 0.6f)) << "slow, in the middle";
}

TEST(StrokePlanTest, PixelsRunFromTheFighterInTheWorldDirectionAndStayOnTheScreen) {
    // The shipped tuning is used on purpose here: the border and pixel step checked below are the
    // real ones.
    StrokeTuning t;
    const Vec2 screen{750, 1334};
    struct Case {
        const char* what;
        Vec2 start;
        Vec2 direction;
        int steps;
        bool startsAtFighter;
    };
    const Case cases[] = {
        {"to the right from the middle", {375, 667}, {1, 0}, 10, true},
        {"up-left from the middle", {375, 667}, {-0.6f, 0.8f}, 12, true},
        {"to the right from near the right border: slid left", {700, 667}, {1, 0}, 10, false},
        {"down from below the screen: slid up", {375, -50}, {0, -1}, 6, false},
        {"longer than the screen is wide: cut to fit", {375, 667}, {1, 0}, 40, false},
    };
    for (const Case& c : cases) {
        StrokePlan plan{StrokeReason::Enemy, {0, 0}, c.direction, c.steps};
        std::vector<Vec2> px = StrokePixels(c.start, plan, screen, t);
        ASSERT_GE(px.size(), 2u) << c.what;
        // A stroke of n steps has n + 1 samples, its start included. The width is the smaller side
        // of this screen, so a stroke that fits across it also fits upright. One that is too long
        // may lose samples, and then only the minimum of two is required.
        if (c.steps * t.stepPixels <= screen.x - 2 * t.screenBorder) {
            EXPECT_EQ(px.size(), static_cast<size_t>(c.steps) + 1) << c.what;
        }
        // A stroke that was slid or cut to fit need not begin at the fighter, so its start is left
        // unchecked.
        if (c.startsAtFighter) {
            EXPECT_LT(glm::length(px.front() - c.start), 1e-3f) << c.what;
        }
        for (size_t i = 0; i < px.size(); ++i) {
            EXPECT_GE(px[i].x, t.screenBorder - 1e-3f) << c.what << " point " << i;
            EXPECT_LE(px[i].x, screen.x - t.screenBorder + 1e-3f) << c.what << " point " << i;
            EXPECT_GE(px[i].y, t.screenBorder - 1e-3f) << c.what << " point " << i;
            EXPECT_LE(px[i].y, screen.y - t.screenBorder + 1e-3f) << c.what << " point " << i;
            // The first sample has no predecessor to measure a step from.
            if (i == 0) continue;
            Vec2 step = px[i] - px[i - 1];
            // Every sample must move far enough for the game to take it as a drag step.
            EXPECT_GT(glm::length(step), PlayerMgr::LIMIT_DRAW) << c.what;
            // Fitting a stroke to the screen may move or shorten it but never bend it. The step is
            // compared with the world direction as it is, so pixel y has to grow upward like the
            // world's.
            EXPECT_LT(Degrees(step, c.direction), 0.1f) << c.what;
        }
    }
}

}  // namespace
}  // namespace game
