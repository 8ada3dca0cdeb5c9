// Touch strokes on the drawing surface: the 15-pixel filter, the path points between samples,
// the line's 1000-point cap, strokes that begin off the surface, a second pointer, taps, skills
// that suspend the fling, release and restart.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/stroke_tools.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::RoleState;

// Default per-axis tolerance; checks against SurfacePoint pass a looser 1e-3f.
constexpr float kNear = 1e-4f;

// Compares axis by axis, so a failure names the coordinate that is off. The checks are non-fatal,
// and the calling test goes on to its later points.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = kNear) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// With the control point at the midpoint, the quadratic curve reduces to a straight line that is
// even in t, so plain interpolation gives the expected values. The first nine points lie at t = 0
// to 0.8 and the last jumps to t = 1. Here x runs 1, 2, up to 9 and then 11, so the final gap is
// twice the others.
TEST(BezierTest, TenPointsOfAStraightSegmentEndOnItsEnd) {
    Vec3 a{1, 2, 3}, b{11, -8, 3};
    std::vector<Vec3> points = game::Bezier(a, (a + b) * 0.5f, b, 10);
    ASSERT_EQ(points.size(), 10u);
    for (int i = 0; i < 9; ++i) ExpectNear(points[i], a + (b - a) * (i / 10.0f));
    ExpectNear(points[9], b);  // the tenth point is the end, not 90 %
    // A count of zero must give an empty list rather than just the end point.
    EXPECT_TRUE(game::Bezier(a, a, b, 0).empty());
}

TEST(BezierTest, ACurvedControlPointBends) {
    std::vector<Vec3> points = game::Bezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 4);
    // Point 2 of 4 is at t = 2/4, where the weights are 0.25, 0.5 and 0.25. That gives x = 0.5 * 1
    // + 0.25 * 2 = 1 and y = 0.5 * 2 = 1.
    ExpectNear(points[2], {1, 1, 0});  // t = 0.5: 2 * 0.25 * mid
}

using StrokeTest = PlayerWorld;

TEST_F(StrokeTest, TheSurfaceIsHitUnderThePointer) {
    for (Vec2 p : {Px(0.5f, 0.5f), Px(0.1f, 0.9f), Px(0.95f, 0.02f)}) {
        std::optional<Vec3> hit = mgr().CheckHit(p);
        ASSERT_TRUE(hit);
        ExpectNear(*hit, SurfacePoint(p), 1e-3f);
    }
    // The collider stays where it was and only its layer changes, so the miss below can come only
    // from the layer filter.
    surface->gameObject().SetLayer(engine::Layers::NameToLayer("Default"));
    Frames(1);
    EXPECT_FALSE(mgr().CheckHit(Px(0.5f, 0.5f)));  // only "CreateArea" counts
}

// The distance is Euclidean and must be strictly more than 15. Offsets (15, 0) and (9, 12) are
// both exactly 15 long and are dropped, while (12, 9.5) is about 15.3 and counts. A dropped sample
// leaves lastInputPos alone, so small moves add up until they pass the limit together.
TEST_F(StrokeTest, DragSamplesWithinFifteenPixelsChangeNothing) {
    AddFighter();
    Vec2 start = Px(0.5f, 0.5f);
    Down(start);
    ASSERT_TRUE(mgr().ctrlDown);
    ASSERT_EQ(mgr().linePosList.size(), 1u);
    struct Case {
        Vec2 offset;
        bool accepted;
    };
    // Each case is measured from the last accepted sample.
    for (Case c : {Case{{10, 0}, false}, Case{{15, 0}, false}, Case{{9, 12}, false}, Case{{12, 9.5f}, true},
                   Case{{0, -16}, true}, Case{{-3, 3}, false}}) {
        Vec2 before = mgr().lastInputPos;
        size_t points = mgr().linePosList.size();
        Drag(before + c.offset);
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        EXPECT_EQ(mgr().linePosList.size(), points + (c.accepted ? 10 : 0));
        EXPECT_EQ(mgr().lastInputPos, c.accepted ? before + c.offset : before);
        EXPECT_EQ(mgr().IsPlayerMove, c.accepted || mgr().IsPlayerMove);
    }
    // The last case was a dropped sample, so this shows that the flag stays set once a step has
    // been accepted.
    EXPECT_TRUE(mgr().IsPlayerMove);
}

// Follows one accepted step through everything it feeds: the drawn path, the gesture points, the
// fighter's fling and the line renderer. The fighter has no target, and the velocities expected
// below are for that case.
TEST_F(StrokeTest, EachDragStepAddsTenEvenPointsAndFlingsAlongIt) {
    game::PlayerItemView& fighter = AddFighter();
    fighter.SetTarget(nullptr);
    Vec2 a = Px(0.4f, 0.5f), b = Px(0.6f, 0.55f);
    Down(a);
    Drag(b);
    Vec3 wa = SurfacePoint(a), wb = SurfacePoint(b);
    const auto& path = mgr().linePosList;
    const auto& gesture = GesturePoints();
    ASSERT_EQ(path.size(), 11u);  // the touch-down point, then lastPos again and nine more
    ASSERT_EQ(gesture.size(), 11u);
    ExpectNear(path[0], wa, 1e-3f);
    // The step's ten points come from the same spacing as Bezier: t = 0 to 0.8, then 1. So path[1]
    // repeats path[0], and path[9] to path[10] is a double gap.
    for (int i = 0; i < 9; ++i) ExpectNear(path[1 + i], wa + (wb - wa) * (i / 10.0f), 1e-3f);
    ExpectNear(path[10], wb, 1e-3f);
    // The gesture is kept in world units with z dropped, not in pixels. Both lists take the same
    // points, hence the exact comparison.
    for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(gesture[i], Vec2(path[i].x, path[i].y));

    // The direction comes from the two points on the surface, not from the pixel positions.
    Vec3 d = engine::math::Normalized(wb - wa);
    ExpectNear(mgr().lastMovePos, d, 1e-4f);
    EXPECT_EQ(fighter.State, RoleState::DrawMove);
    EXPECT_TRUE(fighter.CoMove.Running());
    // The fling sets the hand to 100 times the unit direction, with the drawing's y moved to the
    // arena's z and no vertical part.
    Vec3 hand = fighter.controller->RightHand->velocity();
    EXPECT_NEAR(hand.x, d.x * 100, 0.01f);
    EXPECT_NEAR(hand.z, d.y * 100, 0.01f);  // the screen's up is the arena's forward
    EXPECT_EQ(hand.y, 0);
    // The line shows the path.
    ASSERT_NE(mgr().line, nullptr);
    EXPECT_EQ(mgr().line->Lines()->positionCount(), 11);
}

TEST_F(StrokeTest, TheLineKeepsTheNewestThousandPointsAndTheGestureAllOfThem) {
    Down(Px(0.2f, 0.5f));
    // Drags hop between 0.2 and 0.23 of the width, and each hop has to beat the 15-pixel filter or
    // the counts below come out short. The slow climb in y keeps the hops from retracing each
    // other, so a shifted index would show up as a mismatch.
    for (int i = 1; i <= 120; ++i) Drag(Px(0.2f + 0.03f * static_cast<float>(i % 2), 0.5f + 0.0002f * i));
    ASSERT_EQ(GesturePoints().size(), 1u + 120 * 10);
    ASSERT_EQ(mgr().linePosList.size(), 1000u);
    const auto& gesture = GesturePoints();
    // The gesture holds 1 + 120 * 10 = 1201 points, so the line has lost its oldest 201. Its point
    // k must be gesture point 201 + k.
    for (size_t k = 0; k < 1000; ++k) {
        Vec3 p = mgr().linePosList[k];
        EXPECT_EQ(Vec2(p.x, p.y), gesture[gesture.size() - 1000 + k]) << k;
    }
    EXPECT_EQ(mgr().line->Lines()->positionCount(), 1000);
}

// A touch-down that misses the surface stores its pixel position but opens no gesture line. The
// first drag that hits then acts as the touch-down.
TEST_F(StrokeTest, AStrokeBegunOffTheSurfaceStartsWhereItFirstReachesIt) {
    AddRecognizer();
    surface->SetCenter({40, 0, 0});  // the surface now covers only the right half of the view
    Frames(1);
    Down(Px(0.2f, 0.5f));
    EXPECT_FALSE(mgr().ctrlDown);
    EXPECT_EQ(mgr().lastInputPos, Px(0.2f, 0.5f));  // kept even off the surface
    EXPECT_TRUE(mgr().data.lines.empty());
    Drag(Px(0.4f, 0.5f));  // still off: ignored
    EXPECT_EQ(mgr().lastInputPos, Px(0.2f, 0.5f));
    Drag(Px(0.7f, 0.5f));  // onto the surface: the stroke begins here, with one point
    EXPECT_TRUE(mgr().ctrlDown);
    // One point rather than eleven: nothing is interpolated from the pixel where the finger went
    // down, although it lies half the view away.
    EXPECT_EQ(GesturePoints().size(), 1u);
    ExpectNear(mgr().linePosList.front(), SurfacePoint(Px(0.7f, 0.5f)), 1e-3f);
    // Beginning a stroke is not a drag step, however far the finger travelled to get here.
    EXPECT_FALSE(mgr().IsPlayerMove);
    MessageCounter nothing(game::SendType::PlayerMoveComplete);
    Up(Px(0.7f, 0.5f));
    EXPECT_FALSE(mgr().ctrlDown);
    EXPECT_TRUE(mgr().data.lines.empty());
}

TEST_F(StrokeTest, ADragOffTheSurfaceMidStrokeIsIgnoredAndTheNextJoinsStraight) {
    surface->SetCenter({40, 0, 0});
    Frames(1);
    Down(Px(0.6f, 0.5f));
    Drag(Px(0.3f, 0.5f));  // off the surface
    EXPECT_EQ(GesturePoints().size(), 1u);
    // The missed sample does not become the new reference, so the next step still starts from 0.6.
    EXPECT_EQ(mgr().lastInputPos, Px(0.6f, 0.5f));
    Drag(Px(0.8f, 0.5f));
    ASSERT_EQ(mgr().linePosList.size(), 11u);
    Vec3 a = SurfacePoint(Px(0.6f, 0.5f)), b = SurfacePoint(Px(0.8f, 0.5f));
    // Index 0 is the touch-down and index 1 is t = 0, so index 5 is t = 0.4 on the straight line
    // between the two samples that hit.
    ExpectNear(mgr().linePosList[5], a + (b - a) * 0.4f, 1e-3f);
}

TEST_F(StrokeTest, ASecondPointerStaysInTheStrokeWithOneDirectPoint) {
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.5f, 0.5f));
    // Cleared by hand so that the check at the end shows the second touch-down setting it again.
    mgr().moveContinus = false;  // the continuous push was used
    game::LineProxy* line = mgr().line;
    Down(Px(0.7f, 0.6f));  // another finger
    EXPECT_EQ(mgr().line, line);
    ASSERT_EQ(mgr().data.lines.size(), 1u);
    // That is 1 for the touch-down, 10 for the drag and 1 for the second finger.
    EXPECT_EQ(GesturePoints().size(), 12u);  // no interpolation toward the new finger
    ExpectNear(mgr().linePosList.back(), SurfacePoint(Px(0.7f, 0.6f)), 1e-3f);
    EXPECT_TRUE(mgr().moveContinus);
}

// No drag step is accepted, so IsPlayerMove stays false and the release has nothing to fling. The
// recognizer still answers, with a null id because one point matches no shape.
TEST_F(StrokeTest, ATapFlingsNothingButIsStillRecognised) {
    AddRecognizer();
    TraceCapture trace;
    game::PlayerItemView& fighter = AddFighter();
    fighter.SetTarget(nullptr);
    Down(Px(0.5f, 0.5f));
    Frames(3);
    Up(Px(0.5f, 0.5f));
    EXPECT_FALSE(mgr().IsPlayerMove);
    EXPECT_FALSE(fighter.CoMove.Running());
    EXPECT_EQ(fighter.State, RoleState::Move);
    std::vector<nlohmann::json> seen = Recognitions(trace, 1);
    ASSERT_EQ(seen.size(), 1u);  // the one-point stroke went to the recognizer
    EXPECT_TRUE(seen[0]["id"].is_null());
}

// The skill blocks only the fling: path points and IsPlayerMove go on as usual. The block lifts in
// the middle of the stroke, so the next drag flings without a new touch-down.
TEST_F(StrokeTest, DuringASkillStrokesDrawButDoNotFling) {
    game::PlayerItemView& fighter = AddFighter();
    fighter.SetTarget(nullptr);
    game::Send::SendMsg(game::SendType::SkillStart);
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    EXPECT_EQ(mgr().linePosList.size(), 11u);
    EXPECT_TRUE(mgr().IsPlayerMove);
    EXPECT_FALSE(fighter.CoMove.Running());
    EXPECT_EQ(fighter.State, RoleState::Move);
    game::Send::SendMsg(game::SendType::SkillComplete);
    Drag(Px(0.3f, 0.5f));
    EXPECT_TRUE(fighter.CoMove.Running());
}

// On release the manager lets go of the line at once, but the line stays in use until its own fade
// ends. Only then can another stroke take it from lineProxyList.
TEST_F(StrokeTest, ReleaseFadesTheLineForASecondAndFreesItForTheNextStroke) {
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    game::LineProxy* line = mgr().line;
    ASSERT_NE(line, nullptr);
    engine::GameObject* lineObject = line->ItemGO();
    Up(Px(0.6f, 0.5f));
    EXPECT_EQ(mgr().line, nullptr);
    EXPECT_TRUE(mgr().linePosList.empty());
    EXPECT_TRUE(line->isHide);
    // A stroke during the fade takes a second line.
    Down(Px(0.5f, 0.3f));
    EXPECT_NE(mgr().line, line);
    EXPECT_EQ(mgr().lineProxyList.size(), 2u);
    Run(0.5f);
    // The fade is linear over one second, so half a second leaves an alpha of about 0.5.
    EXPECT_NEAR(line->Lines()->material()->color.a, 0.5f, 0.05f);
    EXPECT_EQ(line->State, game::ItemState::Use);
    // Brings the total to 1.05 s, just past the end of the fade.
    Run(0.55f);
    EXPECT_EQ(line->State, game::ItemState::None);
    EXPECT_FALSE(lineObject->activeSelf());
    EXPECT_EQ(line->Lines()->positionCount(), 0);
    // The alpha is put back to full when the line is freed; otherwise the next stroke to reuse it
    // would be drawn invisible.
    EXPECT_EQ(line->Lines()->material()->color.a, 1.0f);
    Up(Px(0.5f, 0.3f));
    // The second line was released just above and no time has passed, so it is still fading. The
    // first is the one that can be reused, and the list does not grow.
    Down(Px(0.5f, 0.4f));  // the faded line is free again
    EXPECT_EQ(mgr().line, line);
    EXPECT_EQ(mgr().lineProxyList.size(), 2u);
}

// Waiting does not use up fade time: curTime is still 0 after 1.5 s in Wait, so the full second
// runs once the state is GameOver.
TEST_F(StrokeTest, LinesFadeOnlyWhileTheBattleRunsOrEnds) {
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    game::LineProxy* line = mgr().line;
    Up(Px(0.6f, 0.5f));
    game::BattleMgr::Instance().state = game::BattleState::Wait;
    Run(1.5f);
    EXPECT_EQ(line->curTime, 0.0f);
    EXPECT_EQ(line->State, game::ItemState::Use);
    game::BattleMgr::Instance().state = game::BattleState::GameOver;
    Run(1.05f);
    EXPECT_EQ(line->State, game::ItemState::None);
}

// Unlike a release, this skips the fade and frees the line immediately. The pointer stays down and
// the gesture points survive, so the stroke can still go on.
TEST_F(StrokeTest, HideLineHidesAtOnceAndKeepsTheStroke) {
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    game::LineProxy* line = mgr().line;
    game::Send::SendMsg(game::SendType::HideLine);
    EXPECT_EQ(mgr().line, nullptr);
    EXPECT_EQ(line->State, game::ItemState::None);
    EXPECT_FALSE(line->ItemGO()->activeSelf());
    EXPECT_TRUE(mgr().ctrlDown);
    EXPECT_EQ(GesturePoints().size(), 11u);
}

TEST_F(StrokeTest, AReleaseThatNeverReachedTheSurfaceIsNotRecognised) {
    AddRecognizer();
    TraceCapture trace;
    surface->SetCenter({40, 0, 0});
    Frames(1);
    Down(Px(0.2f, 0.5f));
    Drag(Px(0.3f, 0.5f));
    Up(Px(0.3f, 0.5f));
    // Gives a recognition that arrives some time after the release a chance to appear before the
    // trace is checked.
    Run(0.5f);
    EXPECT_TRUE(trace.Lines("recognized").empty());
}

// The first PlayerMoveComplete replaces the fling with the continuous push and clears
// moveContinus. The second finds it cleared and leaves the running push alone.
TEST_F(StrokeTest, TheContinuousPushIsUsedOncePerStroke) {
    game::PlayerItemView& fighter = AddFighter();
    fighter.SetTarget(nullptr);
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    // A copy of the handle, because CoMove is overwritten by the push and the old routine could
    // not be checked through it.
    engine::RoutineHandle fling = fighter.CoMove;
    game::Send::SendMsg(game::SendType::PlayerMoveComplete);
    EXPECT_FALSE(mgr().moveContinus);
    EXPECT_FALSE(fling.Running());
    ASSERT_TRUE(fighter.CoMove.Running());
    EXPECT_EQ(fighter.CoMove.Name(), "CoMoveContinus");
    engine::RoutineHandle push = fighter.CoMove;
    game::Send::SendMsg(game::SendType::PlayerMoveComplete);
    EXPECT_TRUE(fighter.CoMove == push);  // not started again
    Up(Px(0.6f, 0.5f));
    Down(Px(0.6f, 0.5f));
    EXPECT_TRUE(mgr().moveContinus);  // a new stroke may push again
}

TEST_F(StrokeTest, TheSameDragDrawsTheSameStrokeAtThirtySixtyAndAHundredAndTwentyFramesASecond) {
    // A drag from 0.2 to 0.7 of the width in 0.3 s, reported once a frame of dt and released
    // right after its last move; the stroke's gesture points just before the release.
    auto gestureAt = [&](float dt) {
        Vec2 from = Px(0.2f, 0.5f), to = Px(0.7f, 0.5f);
        Frame(dt);
        Down(from);
        // Gives 9, 18 or 36 frames. Rounding matters because the float quotient may land just
        // under the whole number.
        int frames = static_cast<int>(std::lround(0.3f / dt));
        for (int i = 1; i <= frames; ++i) {
            Frame(dt);
            Drag(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        }
        Frame(dt);
        std::vector<Vec2> points = GesturePoints();
        Up(to);
        return points;
    };
    std::vector<Vec2> sixty = gestureAt(1 / 60.0f);
    ASSERT_EQ(sixty.size(), 1u + 18 * 10);  // samples 21 pixels apart: every one accepted
    // At 30 frames a second each of the 9 moves is split into two samples; at 120 every second one
    // of the 36 moves yields a sample. Both give 18 samples and 181 points.
    for (float dt : {1 / 30.0f, 1 / 120.0f}) {
        SCOPED_TRACE(dt);
        std::vector<Vec2> got = gestureAt(dt);
        ASSERT_EQ(got.size(), sixty.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, sixty[i].x, 1e-3f) << i;
            EXPECT_NEAR(got[i].y, sixty[i].y, 1e-3f) << i;
        }
    }
}

// Restart drops the line and the path but not the pointer state, since no release has come. The
// next drag therefore arrives without a touch-down and has to open a gesture line itself.
TEST_F(StrokeTest, RestartClearsTheStrokeAndALateDragStartsAFreshOne) {
    game::PlayerItemView& fighter = AddFighter();
    Down(Px(0.3f, 0.5f));
    Drag(Px(0.6f, 0.5f));
    game::LineProxy* line = mgr().line;
    // A skill is started first so that CanMove being true below shows the restart ending the
    // suspension.
    game::Send::SendMsg(game::SendType::SkillStart);
    game::Send::SendMsg(game::SendType::RestartGame);
    EXPECT_FALSE(mgr().IsPlayerMove);
    EXPECT_TRUE(mgr().CanMove);
    EXPECT_EQ(mgr().line, nullptr);
    EXPECT_EQ(line->State, game::ItemState::None);
    EXPECT_TRUE(mgr().data.lines.empty());
    EXPECT_TRUE(mgr().linePosList.empty());
    EXPECT_EQ(fighter.State, RoleState::None);
    // The view outlives the restart while its scene object is let go, so later code must not
    // assume ItemGO is set.
    EXPECT_FALSE(fighter.ItemGO);
    EXPECT_TRUE(mgr().ctrlDown);  // the finger is still down
    // The finger moves on after the restart: a new stroke with its own gesture line.
    Drag(Px(0.7f, 0.5f));
    ASSERT_EQ(mgr().data.lines.size(), 1u);
    // The first drag has no earlier sample to join, so it adds one point; the drag after it
    // interpolates as usual and brings the count to 11.
    EXPECT_EQ(GesturePoints().size(), 1u);
    Drag(Px(0.5f, 0.5f));
    EXPECT_EQ(GesturePoints().size(), 11u);
    Up(Px(0.5f, 0.5f));
    EXPECT_FALSE(mgr().ctrlDown);
}

}  // namespace
}  // namespace player_test
