// The player manager's battle side: arrow angles for enemies off the screen, hits and deaths on
// the bus, the pre-battle bonus, the attack target, its handlers, and the fighter's probe.
#include <gtest/gtest.h>

#include "game/battle/fighter_probe.h"
#include "game/player/fighter_probe.h"
#include "game/player/gesture/log_capture.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::PlayerMgr;
using game::SendType;

// Checks GetAngle without any world: the angle is measured at `me` between the direction to
// `ahead` and the direction to the enemy, with the sign taken from the enemy's x side.
TEST(GetAngleTest, DegreesFromWorldForwardNegativeOnThePlusXSide) {
    struct Case {
        // Offset from the fighter, not a world position; the loop adds `me`, so a result that
        // depended on the world origin would fail.
        Vec3 enemy;
        float angle;
    };
    Vec3 me{2, 1, -3};
    Vec3 ahead = me + Vec3(0, 0, 1);
    // The two cases with a height of 4 and -4 show that the angle is taken in three dimensions: 4
    // up and 4 ahead gives 45, not 0. With no x offset the sign is positive. The last case has a
    // cosine of -sqrt(3)/2, hence 150, and turns negative because x is +4.
    for (Case c : {Case{{0, 0, 5}, 0}, Case{{0, 0, -5}, 180}, Case{{5, 0, 0}, -90}, Case{{-5, 0, 0}, 90},
                   Case{{3, 0, 3}, -45}, Case{{-3, 0, -3}, 135}, Case{{0, 4, 4}, 45}, Case{{0, -4, 4}, 45},
                   Case{{4, 0, -4 * std::sqrt(3.0f)}, -150}}) {
        EXPECT_NEAR(PlayerMgr::GetAngle(ahead, me + c.enemy, me), c.angle, 0.01f)
            << c.enemy.x << ", " << c.enemy.y << ", " << c.enemy.z;
    }
    EXPECT_EQ(PlayerMgr::GetAngle(ahead, me, me), 90.0f);  // an enemy on the fighter: no NaN
}

// Tests here drive the manager through bus messages or direct calls on mgr(), then read the result
// from view() or from a counted reply.
class PlayerMgrTest : public PlayerWorld {
protected:
    // The battle camera of the first scene, looking down at the arena.
    void AddBattleCamera() {
        engine::GameObject* go = scene().CreateObject("Main Camera");
        go->SetTag("MainCamera");
        // From a height of 35.73, a pitch of 42.42 degrees meets the ground about 39.1 ahead, near
        // z = -4.2. That is why the arrow tests place the fighter at z = -4: it stands close to
        // the middle of the screen.
        go->transform().SetPosition({0, 35.73f, -43.3f});
        go->transform().SetEulerAngles({42.4213f, 0, 0});
        go->AddComponent<engine::Camera>()->fieldOfView = 26;
    }
    // Posts the enemy positions and takes the angles out of the reply. The count is read straight
    // after the post, so the manager must answer within SendMsg, exactly once. Without a reply the
    // check fails and an empty list is returned, which avoids reading a missing argument.
    std::vector<float> Angles(const std::vector<Vec3>& enemies) {
        MessageCounter shown(SendType::ShowNearEnemy);
        game::Send::SendMsg(SendType::TryShowNearEnemy, {enemies});
        EXPECT_EQ(shown.count, 1);
        return shown.count ? std::any_cast<std::vector<float>>(shown.last.at(0)) : std::vector<float>{};
    }
};

TEST_F(PlayerMgrTest, EnemiesOnScreenGetNoArrow) {
    AddBattleCamera();
    AddFighter({0, 0, -4});
    EXPECT_TRUE(Angles({{0, 0, 3.5f}, {-4, 0, 0}, {5, 0, 5}}).empty());
    EXPECT_TRUE(Angles({}).empty());  // posted even with nothing to show
}

TEST_F(PlayerMgrTest, EnemiesOffScreenGetArrowsNearestFirstAtMostTwenty) {
    AddBattleCamera();
    AddFighter({0, 0, -4});
    Vec3 me = view()->BodyTR->position();
    // The farther enemy is listed first, so the order of the result must come from sorting by
    // distance (40 before 70) and not from the input. The third position is on screen and must
    // drop out.
    std::vector<float> two = Angles({me + Vec3(-70, 0, 0), me + Vec3(40, 0, 0), {0, 0, 3}});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], -90, 1);  // the nearer one, on the +x side
    EXPECT_NEAR(two[1], 90, 1);
    std::vector<Vec3> many;
    // Distances run from 200 down to 55, all straight ahead at the body's own height, so all
    // thirty share the angle 0 and the limit of twenty is what shortens the list.
    for (int i = 0; i < 30; ++i) many.push_back(me + Vec3(0, 0, 200.0f - 5.0f * i));  // far ahead, nearer each
    std::vector<float> twenty = Angles(many);
    EXPECT_EQ(twenty.size(), 20u);
    for (float a : twenty) EXPECT_NEAR(a, 0, 0.5f);
}

TEST_F(PlayerMgrTest, WithoutAFighterNoArrowsAreShown) {
    AddBattleCamera();
    // Angles still demands one reply here, so the manager has to post an empty list rather than
    // stay silent.
    EXPECT_TRUE(Angles({{80, 0, 0}}).empty());
}

TEST_F(PlayerMgrTest, EnemyHitsReachTheFighterAndItsDeathLosesTheBattle) {
    // The later health of 185 (200 - 15) also proves that this early hit is not kept and applied
    // once a fighter exists.
    game::Send::SendMsg(SendType::EnemyATK, {15});  // no fighter yet: nothing to hit
    AddFighter().SetTarget(nullptr);
    game::Send::SendMsg(SendType::EnemyATK, {15});
    EXPECT_EQ(view()->Blood(), 185);
    MessageCounter loss(SendType::GameLoss);
    // Exactly the remaining health, so the fighter ends at 0. The loss is expected within the same
    // post, with no frame run in between.
    game::Send::SendMsg(SendType::EnemyATK, {185});
    EXPECT_EQ(view()->State, game::RoleState::Die);
    EXPECT_EQ(loss.count, 1);
    EXPECT_THROW(game::Send::SendMsg(SendType::EnemyATK, {2.5f}), std::invalid_argument);  // a bad argument reaches the poster
}

TEST_F(PlayerMgrTest, TheBonusIsLoggedByName) {
    gesture_test::LogCapture log;
    AddFighter();
    game::Send::SendMsg(SendType::BeforeBattleBonus, {game::BonusType::IncreasingGloves});
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "bonusType IncreasingGloves"));
}

TEST_F(PlayerMgrTest, StartingABattleTargetsNobodyWithoutEnemiesAndResetsTheFirstMove) {
    AddFighter();
    // Set beforehand so that the reset by StartBattle can be seen.
    mgr().IsPlayerMove = true;
    mgr().StartBattle();
    EXPECT_FALSE(mgr().IsPlayerMove);
    EXPECT_EQ(view()->State, game::RoleState::Move);
    EXPECT_FALSE(view()->TargetTR);
}

// Checks the removal twice: by posting messages whose handlers would leave a trace, then by
// looking into the table itself.
TEST_F(PlayerMgrTest, ClearMsgRemovesEveryHandler) {
    AddFighter().SetTarget(nullptr);
    mgr().ClearMsg();
    game::Send::SendMsg(SendType::CtrlDown, Pointer(engine::PointerEventKind::Down, Px(0.5f, 0.5f)));
    game::Send::SendMsg(SendType::EnemyATK, {10});
    game::Send::SendMsg(SendType::SkillStart);
    EXPECT_FALSE(mgr().ctrlDown);
    EXPECT_EQ(view()->Blood(), 200);
    EXPECT_TRUE(mgr().CanMove);
    // Types may stay in the table as long as their lists are empty. The loop covers all listeners,
    // whoever added them, so a MessageCounter alive in this test could make it fail.
    for (const auto& [type, listeners] : game::Send::Instance().broadcastTable) {
        EXPECT_TRUE(listeners.empty()) << game::SendTypeName(type);
    }
}

// Runs the probe into a string and parses it back, so malformed output throws here instead of
// passing unnoticed. `text` is declared first because the line writer works on it and must not
// outlive it.
nlohmann::json FighterProbeJson() {
    std::string text;
    engine::JsonLine line(text);
    game::FighterProbe(line);
    return nlohmann::json::parse(text);
}

TEST_F(PlayerMgrTest, TheProbeDescribesTheFighterOrIsNull) {
    EXPECT_TRUE(FighterProbeJson().is_null());
    EXPECT_EQ(game::FighterBody(), nullptr);
    AddFighter({1, 0, -4});
    nlohmann::json probe = FighterProbeJson();
    EXPECT_EQ(probe["state"], "Idle");
    EXPECT_EQ(probe["blood"], 200);
    EXPECT_EQ(probe["balanced"], true);
    ASSERT_EQ(probe["body"].size(), 3u);
    EXPECT_NEAR(probe["body"][0].get<float>(), 1, 0.05f);
    EXPECT_NEAR(probe["body"][1].get<float>(), 1.1f, 0.1f);
    EXPECT_NEAR(probe["body"][2].get<float>(), -4, 0.05f);
    EXPECT_EQ(game::FighterBody(), view()->BodyTR.get());
    // Clearing the view must bring back the same answers as before any fighter was added: JSON
    // null and a null body, not a pointer to the old one.
    view()->ClearData();
    EXPECT_TRUE(FighterProbeJson().is_null());
    EXPECT_EQ(game::FighterBody(), nullptr);
}

}  // namespace
}  // namespace player_test
