// The player manager inside the real first scene: the fighter made at start-up, the battle's
// start, a stroke through the battle window, and a restart that rebuilds the fighter.
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/recognizer_component.h"
#include "support/game_world.h"

namespace game {
namespace {

// Turns fractions of the screen into pixels, reading the size at each call, so the tests do not
// depend on a resolution: (0.5, 0.5) is the centre.
engine::Vec2 Screen(float fx, float fy) {
    return {fx * static_cast<float>(engine::Screen::width()), fy * static_cast<float>(engine::Screen::height())};
}

class PlayerFlowTest : public testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so view() may dereference the
    // pointer without a check of its own.
    void SetUp() override { ASSERT_TRUE(world.RunUntil([] { return PlayerMgr::Instance().ItemView(); }, 3)); }
    PlayerMgr& mgr() { return PlayerMgr::Instance(); }
    PlayerItemView& view() { return *mgr().ItemView(); }
    // Presses, then drags in twelve equal steps; from 0.3 to 0.6 each step is 0.025 of the width.
    // No release is sent, so the stroke is still being drawn when this returns.
    void DragAcross(float fromX, float toX) {
        engine::EventSystem& events = engine::EventSystem::Current();
        events.Send(engine::PointerEventKind::Down, Screen(fromX, 0.5f), 0);
        for (int i = 1; i <= 12; ++i) {
            // Time passes before each drag event, so the moves arrive spread over 0.2 seconds and
            // not all at one moment.
            world.Run(1.0f / 60);
            events.Send(engine::PointerEventKind::Drag, Screen(fromX + (toX - fromX) * i / 12.0f, 0.5f), 0);
        }
    }

    fftest::GameWorld world;
};

TEST_F(PlayerFlowTest, StartUpMakesTheFighterAtTheLevelsSpawn) {
    world.Run(0.5f);
    EXPECT_EQ(view().State, RoleState::Idle);
    EXPECT_EQ(view().Blood(), PlayerMgr::DEFAULT_PLAYER_BLOOD);
    ASSERT_TRUE(view().ItemGO);
    EXPECT_EQ(view().Trans->parent(), LevelMgr::Instance().PlayerPointTR());
    EXPECT_TRUE(mgr().recognizer);
    EXPECT_TRUE(mgr().camera);
    EXPECT_TRUE(view().skillProxy);
    // Errors collected by the world while starting up fail the test, even if every check above
    // passes.
    for (const auto& e : world.errors) ADD_FAILURE() << e;
}

TEST_F(PlayerFlowTest, TheBattleStartsAndAStrokeOnTheBattleWindowFlings) {
    world.Run(0.5f);
    ASSERT_TRUE(world.Click("Win_MainWindow/Root/btnStart"));
    world.Run(0.3f);
    ASSERT_EQ(BattleMgr::Instance().state, BattleState::Game);
    EXPECT_EQ(view().State, RoleState::Move);
    // The role state is already Move, but the player has not moved the fighter yet; the flag turns
    // true only with the drag below.
    EXPECT_FALSE(mgr().IsPlayerMove);
    engine::Vec3 before = view().BodyTR->position();
    DragAcross(0.3f, 0.6f);
    EXPECT_TRUE(mgr().ctrlDown);
    EXPECT_TRUE(mgr().IsPlayerMove);
    // More points than the thirteen pointer events sent, so the line must also be filled in
    // between them.
    EXPECT_GT(mgr().linePosList.size(), 20u);
    world.Run(0.5f);
    EXPECT_GT(view().BodyTR->position().x, before.x + 0.5f);
}

TEST_F(PlayerFlowTest, ARestartRebuildsTheFighterForTheNextLevel) {
    world.Run(0.5f);
    ASSERT_TRUE(world.Click("Win_MainWindow/Root/btnStart"));
    world.Run(0.3f);
    DragAcross(0.3f, 0.5f);
    // Kept only to compare addresses after the restart; it must not be dereferenced then.
    engine::GameObject* first = view().ItemGO.get();
    PlayerItemView* viewObject = mgr().ItemView();
    // Sent in the middle of a stroke, as the drag was not released. The checks below run without
    // advancing the world, so the state, the move flag and the line must be reset within the call
    // itself.
    Send::SendMsg(SendType::RestartGame);
    EXPECT_EQ(view().State, RoleState::None);
    EXPECT_FALSE(mgr().IsPlayerMove);
    EXPECT_EQ(mgr().line, nullptr);
    world.Run(0.1f);
    Send::SendMsg(SendType::ClearComplete);  // the enemy manager's part of a restart
    ASSERT_TRUE(world.RunUntil([&] { return view().State == RoleState::Idle; }, 2));
    EXPECT_EQ(mgr().ItemView(), viewObject);  // the view object lives for the run
    EXPECT_NE(view().ItemGO.get(), first);
    EXPECT_EQ(view().Blood(), PlayerMgr::DEFAULT_PLAYER_BLOOD);
    EXPECT_EQ(view().Trans->parent(), LevelMgr::Instance().PlayerPointTR());
}

}  // namespace
}  // namespace game
