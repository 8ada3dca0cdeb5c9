// The bot on the real first scene, in-process: its finger goes through the event system the
// way a script's does, once a frame in the input phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/enemy/enemy_mgr.h"
#include "game/core/send.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/ui/game_over_window.h"
#include "engine/ui/text.h"
#include "support/game_world.h"
#include "support/message_counter.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using Counter = fftest::MessageCounter;

class AutoplayBotTest : public testing::Test {
protected:
    void SetUp() override { Start(kDt); }
    // The first scene with the bot's finger on it, run at frames of dt real seconds.
    void Start(float frameSeconds) {
        dt = frameSeconds;
        world = std::make_unique<fftest::GameWorld>();
        bot = std::make_unique<AutoplayBot>(dt, [](engine::PointerEventKind kind, engine::Vec2 px) {
            engine::EventSystem::Inject(kind, px, 1);
        });
        world->onInput = [this] { bot->Tick(engine::Time::frameCount(), {750, 1334}); };
    }
    void TearDown() override { EXPECT_TRUE(world->errors.empty()) << world->errors.front(); }
    static bool InBattle() { return BattleMgr::Instance().state == BattleState::Game; }
    static PlayerItemView* Fighter() { return PlayerMgr::Instance().ItemView(); }

    float dt = kDt;
    std::unique_ptr<fftest::GameWorld> world;
    std::unique_ptr<AutoplayBot> bot;
};

// The same strokes at 30, 60 and 120 frames a second: the finger keeps the game's sampling
// rate, so a stroke's steps carry the fighter as far at each.
class AutoplayStrokeTest : public AutoplayBotTest, public testing::WithParamInterface<float> {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(AutoplayStrokeTest, PressesFightThenFlingsTheFighterTowardItsGoals) {
    // An arena with its enemies taken away: the bot wanders, and nothing stops a fling early.
    ASSERT_TRUE(world->RunUntil([] { return !EnemyMgr::Instance().GetActiveEnemy().empty(); }, 3, dt));
    for (EnemyItemView* enemy : EnemyMgr::Instance().GetActiveEnemy()) enemy->ClearData();
    ASSERT_TRUE(world->RunUntil(InBattle, 6, dt)) << "FIGHT! was never pressed";
    ASSERT_FALSE(bot->Presses().empty());
    EXPECT_EQ(bot->Presses().front(), AutoplayBot::START_BUTTON);
    world->Run(10, dt);
    const auto& strokes = bot->Strokes();
    ASSERT_GE(strokes.size(), 6u);
    const float perStep = StrokeTuning().unitsPerStep, overshoot = StrokeTuning().overshoot;
    float promised = 0, carried = 0;
    for (size_t i = 0; i + 1 < strokes.size(); ++i) {
        const StrokePlan& plan = strokes[i].plan;
        if (plan.steps < 8) continue;
        engine::Vec2 moved = strokes[i + 1].fighter - strokes[i].fighter;
        float along = glm::dot(moved, plan.direction);
        float across = std::abs(moved.x * plan.direction.y - moved.y * plan.direction.x);
        EXPECT_GE(along, 0.3f * plan.steps * perStep) << "stroke " << i;
        EXPECT_LT(across, 0.4f * along + 0.2f) << "stroke " << i << " went astray";
        promised += plan.steps * perStep;
        carried += along;
    }
    ASSERT_GT(promised, 3 * 8 * perStep);
    // The step length the planner counts on holds on the whole, and never runs past what its
    // edge check allows for.
    EXPECT_GT(carried / promised, 0.7f);
    EXPECT_LT(carried / promised, overshoot);
    EXPECT_TRUE(InBattle()) << "no enemy, no loss: the fighter stayed on the floor";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AutoplayStrokeTest, testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 120),
                         [](const testing::TestParamInfo<float>& info) {
                             return std::to_string(static_cast<int>(std::lround(1 / info.param))) + "fps";
                         });

TEST_F(AutoplayBotTest, ALossByFallingIsFollowedByTheResultButtonAndTheNextBattle) {
    Counter loss(SendType::GameLoss), restart(SendType::RestartGame), start(SendType::GameStart);
    ASSERT_TRUE(world->RunUntil(InBattle, 6, kDt));
    world->Run(2, kDt);
    // Drop the whole fighter under the floor: its next frame finds it fallen.
    ASSERT_TRUE(Fighter() && Fighter()->ItemGO);
    for (engine::Rigidbody* rb : Fighter()->ItemGO->GetComponentsInChildren<engine::Rigidbody>()) {
        rb->transform().SetPosition(rb->transform().position() - engine::Vec3(0, 30, 0));
    }
    ASSERT_TRUE(world->RunUntil([&] { return loss.count > 0; }, 1, kDt));
    ASSERT_TRUE(world->RunUntil([&] { return restart.count > 0; }, 5, kDt)) << "the result window was not pressed";
    EXPECT_NE(std::find(bot->Presses().begin(), bot->Presses().end(), std::string(AutoplayBot::NEXT_BUTTON)),
              bot->Presses().end());
    ASSERT_TRUE(world->RunUntil([&] { return start.count == 2 && InBattle(); }, 5, kDt)) << "no second battle";
    EXPECT_EQ(restart.count, 1) << "one press of the result button";
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL", 1), 1) << "a loss keeps the arena";
    // A fallen body reports its death every frame until the restart clears it; the new
    // fighter is on the floor and plays on.
    int lossesBefore = loss.count;
    world->Run(3, kDt);
    EXPECT_TRUE(InBattle());
    EXPECT_EQ(loss.count, lossesBefore) << "the new fighter plays on";
}

TEST_F(AutoplayBotTest, WinsTheFirstArenaFromAFreshSaveAndPlaysTheNext) {
    Counter win(SendType::GameWin), death(SendType::EnemyDeath), start(SendType::GameStart);
    ASSERT_TRUE(world->RunUntil([] { return !EnemyMgr::Instance().GetActiveEnemy().empty(); }, 3, kDt));
    const size_t enemies = EnemyMgr::Instance().GetActiveEnemy().size();
    ASSERT_TRUE(world->RunUntil([&] { return win.count > 0; }, 30, kDt)) << "arena 1 not won";
    EXPECT_EQ(static_cast<size_t>(death.count), enemies) << "every enemy died";
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL"), 2);
    ASSERT_TRUE(world->RunUntil([] { return GameOverWindow::Instance() && GameOverWindow::Instance()->txtDes &&
                                            GameOverWindow::Instance()->gameObject().activeInHierarchy(); },
                                3, kDt));
    EXPECT_EQ(GameOverWindow::Instance()->txtDes->text(), "YOU WIN!");
    ASSERT_TRUE(world->RunUntil([&] { return start.count == 2 && InBattle(); }, 5, kDt)) << "arena 2 not begun";
    EXPECT_EQ(LevelMgr::Instance().Level(), 2);
}

}  // namespace
}  // namespace game

