// The battle camera on the real first scene: where each arena puts it, the wait before it
// follows, the dead zone, and the glides that bring it down behind the fighter.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/math.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/camera_mgr.h"
#include "game/battle/fighter_probe.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"
#include "game/root/game_state_mgr.h"
#include "support/game_world.h"

namespace game {
namespace {

using engine::Vec3;

// Tests call Start first, which builds the world on a chosen arena and waits for the main screen,
// and then StartBattle if they need the fight. A failed ASSERT inside these helpers leaves only
// the helper, so the test itself runs on.
class CameraMgrTest : public testing::Test {
protected:
    void Start(int level) {
        // The saved level is set before the world is built, so the first scene already comes up on
        // that arena.
        engine::Prefs::Instance().SetInt("LEVEL", level);
        world = std::make_unique<fftest::GameWorld>();
        ASSERT_TRUE(world->RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 3));
    }
    void StartBattle() {
        ASSERT_TRUE(world->Click("Win_MainWindow/Root/btnStart"));
        // The click gets a frame's time to be handled before the state is checked.
        world->Run(1.0f / 60);
        ASSERT_EQ(BattleMgr::Instance().state, BattleState::Game);
    }
    static Vec3 CameraPos() { return engine::Camera::main()->transform().position(); }
    // Where following puts the camera for the fighter's body now.
    static Vec3 FollowTarget() {
        // The offset is added to x and z, but the height is PosDefault.y alone, so a fighter
        // thrown into the air does not lift the target.
        Vec3 body = FighterBody()->position();
        return {body.x + CameraMgr::PosDefault.x, CameraMgr::PosDefault.y, body.z + CameraMgr::PosDefault.z};
    }
    std::unique_ptr<fftest::GameWorld> world;
};

struct StartCase {
    int level;
    Vec3 start;
};

class CameraStartTest : public CameraMgrTest, public testing::WithParamInterface<StartCase> {};

TEST_P(CameraStartTest, EachArenaStartsTheCameraAtItsPosition) {
    Start(GetParam().level);
    EXPECT_LT(engine::math::Distance(CameraPos(), GetParam().start), 1e-3f);
}

// Fifteen and seventeen share one start and sixteen has its own, so the row in the middle catches
// a camera that ignores the level.
INSTANTIATE_TEST_SUITE_P(Arenas, CameraStartTest,
                         testing::Values(StartCase{15, CameraMgr::Pos17}, StartCase{16, CameraMgr::Pos16},
                                         StartCase{17, CameraMgr::Pos17}));

TEST_F(CameraMgrTest, AWinOnFifteenPlacesTheCameraForSixteenAtTheRestart) {
    Start(15);
    StartBattle();
    // Longer than the 0.85 s wait and the 0.2 s glide together, so the camera has left its start
    // and the restart has something to undo.
    world->Run(1.5f);
    // The level goes up before the restart is sent, because the restart places the camera for the
    // level current at that moment.
    Send::SendMsg(SendType::AddLevel);
    Send::SendMsg(SendType::RestartGame);
    EXPECT_EQ(LevelMgr::Instance().Level(), 16);
    EXPECT_LT(engine::math::Distance(CameraPos(), CameraMgr::Pos16), 1e-3f);
    // The restart also ends the following, so the new battle begins with its wait again.
    EXPECT_FALSE(CameraMgr::Instance().isMove);
}

class CameraGlideTest : public CameraMgrTest, public testing::WithParamInterface<float> {};

TEST_P(CameraGlideTest, TheCameraWaitsThenGlidesDownBehindTheFighterInAFifthOfASecond) {
    const float dt = GetParam();
    Start(1);
    StartBattle();
    // During the first 0.85 s it stays at the arena's start, whatever the fighter does.
    world->Run(0.8f, dt);
    // The first arena starts at Pos17 too, like fifteen and seventeen.
    EXPECT_LT(engine::math::Distance(CameraPos(), CameraMgr::Pos17), 1e-3f);
    EXPECT_FALSE(CameraMgr::Instance().isMove);
    // With the 0.8 s already run, this allows up to 1 s in all, enough for the 0.85 s mark at
    // either frame time.
    ASSERT_TRUE(world->RunUntil([] { return CameraMgr::Instance().isMove; }, 0.2f, dt));
    // Then one linear glide of 0.2 s to the fighter plus the offset, halfway at its middle.
    float start = engine::math::Distance(CameraPos(), FollowTarget());
    // Guards the checks below: with a short way to go, a share of it or a small remainder would
    // prove little.
    ASSERT_GT(start, 10.0f);
    // Being under 0.6 of the way left takes a linear glide just over 0.08 s, well within the
    // limit. The target is worked out anew each frame because the fighter may move meanwhile.
    ASSERT_TRUE(world->RunUntil([&] { return engine::math::Distance(CameraPos(), FollowTarget()) < 0.6f * start; },
                                0.2f, dt))
        << "the glide did not get going";
    world->Run(0.25f, dt);
    EXPECT_LT(engine::math::Distance(CameraPos(), FollowTarget()), 0.05f);
    EXPECT_NEAR(CameraPos().y, CameraMgr::PosDefault.y, 0.01f) << "following comes down to the offset's height";
}

// The same times have to hold at both frame lengths, so a wait or glide counted in frames would
// fail one of them.
INSTANTIATE_TEST_SUITE_P(FrameTimes, CameraGlideTest, testing::Values(1.0f / 60, 1.0f / 30));

TEST_F(CameraMgrTest, SmallMovesStayInTheDeadZoneAndLargerOnesMoveTheTarget) {
    Start(1);
    CameraMgr& cam = CameraMgr::Instance();
    const Vec3 body{1, 1, -3};
    // Puts the last target where a body at rest would have it, so each case's distance is measured
    // from there.
    cam.lastPos = {body.x, CameraMgr::PosDefault.y, body.z + CameraMgr::PosDefault.z};
    struct Case {
        float moved;
        bool follows;
    };
    // A move of exactly 2.5 still counts as small, so the zone includes that distance; 3 is beyond
    // it.
    for (Case c : {Case{2.0f, false}, Case{2.5f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.moved);
        Vec3 last = cam.lastPos;
        Vec3 got = cam.GetSyncPos(body + Vec3(c.moved, 0, 0));
        if (c.follows) {
            // Once out of the zone the target takes the whole move, not just the part beyond the
            // limit: from x = 1 a move of 3 gives 4.
            Vec3 expected{body.x + c.moved, CameraMgr::PosDefault.y, body.z + CameraMgr::PosDefault.z};
            EXPECT_LT(engine::math::Distance(got, expected), 1e-4f);
            EXPECT_LT(engine::math::Distance(cam.lastPos, expected), 1e-4f);
        } else {
            // Inside the zone the stored target comes back unchanged, so exact equality is right
            // here.
            EXPECT_EQ(got, last);
        }
        // The call may have moved lastPos; putting it back keeps the moves from adding up, so the
        // order of the cases does not matter.
        cam.lastPos = last;
    }
}

}  // namespace
}  // namespace game
