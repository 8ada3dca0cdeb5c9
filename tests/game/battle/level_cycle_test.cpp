// The whole level cycle on the real first scene: the fixture posts the outcomes the enemies and
// the fighter will bring about (win, loss).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/assets/temp_content.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/root/game_state_mgr.h"
#include "game/core/send.h"
#include "game/ui/game_over_window.h"
#include "support/game_world.h"

namespace game {
namespace {

// Each test calls Start itself instead of a SetUp, because the saved counters must be in place
// before the world is built and they differ from test to test. StartBattle, the outcome, Run and
// Restart follow in that order.
class LevelCycleTest : public testing::Test {
protected:
    // Writes both counters first and builds the world second, since the start-up reads them from
    // Prefs. Then it steps the world until the main state is reached, with 3 as the limit.
    void Start(int level = 1, int logLevel = 1) {
        engine::Prefs::Instance().SetInt("LEVEL", level);
        engine::Prefs::Instance().SetInt("LogLevel", logLevel);
        world = std::make_unique<fftest::GameWorld>();
        ASSERT_TRUE(world->RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 3))
            << (world->errors.empty() ? "" : world->errors.front());
    }
    // Needs the main window that Start waits for. Both managers have to report a running battle
    // before a test posts an outcome.
    void StartBattle() {
        ASSERT_TRUE(world->Click("Win_MainWindow/Root/btnStart"));
        world->Run(0.1f);
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
        ASSERT_EQ(BattleMgr::Instance().state, BattleState::Game);
    }
    // Gives an empty string while the window or its text is absent, so a test fails on a mismatch
    // instead of reading through null.
    std::string Outcome() {
        GameOverWindow* w = GameOverWindow::Instance();
        return w && w->txtDes ? w->txtDes->text() : "";
    }
    std::string Face() {
        GameOverWindow* w = GameOverWindow::Instance();
        return w && w->imgFace && w->imgFace->sprite() ? w->imgFace->sprite()->name : "";
    }
    // The game-over button; the enemy manager announces the rebuild 0.1 s later.
    void Restart() {
        ASSERT_TRUE(world->Click("Win_GameOverWindow/Root/btnNext"));
        // 0.25 s covers the 0.1 s delay and leaves time for the rebuild that follows.
        world->Run(0.25f);
    }
    std::string ArenaName() {
        engine::GameObject* arena = LevelMgr::Instance().LevelObject();
        return arena ? arena->name() : "";
    }
    std::unique_ptr<fftest::GameWorld> world;
};

TEST_F(LevelCycleTest, AWinAdvancesTheCountersShowsTheWindowAndRebuildsTheNextArena) {
    Start();
    EXPECT_NE(ArenaName().find("Level_1"), std::string::npos) << ArenaName();
    StartBattle();
    Send::SendMsg(SendType::GameWin);
    // No Run comes between the post and these checks, so the state change and the saves must
    // happen inside SendMsg.
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::GameOver);
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL"), 2) << "counters saved at the win";
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LogLevel"), 2);
    // 1.9 s and then 0.2 s put the two checks on either side of the 2.0 s wait, at 1.9 and 2.1.
    world->Run(1.9f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle) << "the window waits 2.0 s";
    world->Run(0.2f);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    EXPECT_EQ(Outcome(), "YOU WIN!");
    EXPECT_EQ(Face(), "Success");
    Restart();
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_EQ(LevelMgr::Instance().Level(), 2);
    EXPECT_NE(ArenaName().find("Level_2"), std::string::npos) << ArenaName();
}

TEST_F(LevelCycleTest, ALossShowsFailureAndRebuildsTheSameArena) {
    // The counters differ so that a mix-up shows. Had the later win counted, the next arena would
    // be 8 and the shown counter 13.
    Start(7, 12);
    StartBattle();
    Send::SendMsg(SendType::GameLoss);
    Send::SendMsg(SendType::GameWin);  // a second outcome in the same battle is ignored
    world->Run(1.1f);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    EXPECT_EQ(Outcome(), "YOU FAILED!");
    EXPECT_EQ(Face(), "Lose");
    Restart();
    EXPECT_EQ(LevelMgr::Instance().Level(), 7);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 12);
    EXPECT_NE(ArenaName().find("Level_7"), std::string::npos);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::GameOver) << "stays until the next start";
}

TEST_F(LevelCycleTest, AfterArenaThirtyPlayGoesOnAtArenaFive) {
    // Both counters start at 30, but only the arena goes back; the shown counter goes on to 31.
    Start(30, 30);
    StartBattle();
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL"), 5);
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LogLevel"), 31);
    world->Run(2.1f);
    Restart();
    EXPECT_NE(ArenaName().find("Level_5"), std::string::npos);
}

TEST_F(LevelCycleTest, TheOutcomeWaitRunsInGameTime) {
    Start();
    StartBattle();
    engine::Time::SetTimeScale(0.5f);
    Send::SendMsg(SendType::GameLoss);
    // At scale 0.5 this is 0.75 s of game time; the next 0.6 s brings it to 1.05 s, just past the
    // wait.
    world->Run(1.5f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle) << "1.0 s of game time is 2 s real here";
    world->Run(0.6f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    engine::Time::SetTimeScale(1);
}

// A damaged save names no arena that exists: the start-up still reaches the main window, on
// arena 1, and says why.
TEST_F(LevelCycleTest, ASavedCounterOutOfRangeStartsFromOne) {
    struct Case {
        int level, logLevel;
        int wantLevel, wantLogLevel;
    };
    // Each counter is corrected on its own: 9 with 0 keeps arena 9 and resets only the shown
    // counter. 31 is the first arena past the end, as 30 is still valid.
    for (Case c : {Case{0, 4, 1, 4}, Case{31, 4, 1, 4}, Case{-7, 4, 1, 4}, Case{INT_MAX, 4, 1, 4},
                   Case{INT_MIN, INT_MIN, 1, 1}, Case{9, 0, 9, 1}}) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.logLevel));
        testing_content::LogCapture log;
        Start(c.level, c.logLevel);
        EXPECT_EQ(LevelMgr::Instance().Level(), c.wantLevel);
        EXPECT_EQ(LevelMgr::Instance().LogLevel(), c.wantLogLevel);
        EXPECT_NE(ArenaName().find("Level_" + std::to_string(c.wantLevel)), std::string::npos) << ArenaName();
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "outside 1 to"));
        EXPECT_TRUE(world->errors.empty()) << world->errors.front();
        // The world is destroyed before the singletons and the clock are reset, so its teardown
        // still meets the state it ran with.
        world.reset();
        engine::Singletons::ResetAll();  // the next case starts from a fresh save and scene
        engine::Time::Reset();
    }
}

TEST_F(LevelCycleTest, TheShownLevelCounterStopsAtTheLargestIntInsteadOfWrapping) {
    // Only the shown counter is at its limit, so the arena still moves from 3 to 4.
    Start(3, INT_MAX);
    StartBattle();
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL"), 4);
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LogLevel"), INT_MAX);
}

}  // namespace
}  // namespace game
