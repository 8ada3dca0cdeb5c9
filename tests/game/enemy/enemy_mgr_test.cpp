// The enemy manager on its own: the victory slow motion in real time and its end on a restart,
// hit routing to the first hittable enemy that holds the struck object, and the nearest enemy.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::RoleState;
using game::SendType;

// An enemy that claims every object, so two of them hold the same one.
class GreedyEnemy : public game::EnemyItemView {
public:
    // Since both enemies claim the object, only list order and state can decide which of them is
    // hit.
    bool IsContains(const engine::GameObject*) const override { return true; }
};

// The slow motion tests need no enemies at all: they set CreateCount and post EnemyDeath
// themselves, which is all the manager counts. The routing tests fill its list by hand or with
// template enemies.
class EnemyMgrTest : public EnemyWorld {
protected:
    // The view gets only a state and hit points, with no scene object behind it. The list takes
    // ownership, so the reference is fetched from the list after the move and is good until the
    // list is cleared.
    game::EnemyItemView& AddGreedy(RoleState state) {
        auto v = std::make_unique<GreedyEnemy>();
        v->State = state;
        v->SetBlood(50);
        enemies().enemyItemViewList.push_back(std::move(v));
        return *enemies().enemyItemViewList.back();
    }
    static void Deaths(int n) {
        for (int i = 0; i < n; ++i) game::Send::SendMsg(SendType::EnemyDeath);
    }
};

TEST_F(EnemyMgrTest, OnlyTheLastDeathSlowsTimeAndTheWinComesTwoRealSecondsLater) {
    // Three deaths are now needed for the win, so the first two must leave time alone.
    enemies().CreateCount = 3;
    MessageCounter wins(SendType::GameWin);
    Deaths(2);
    Run(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "two of three dead";
    Deaths(1);
    Run(0.25f);
    EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 1e-5f) << "slowed within 0.2 s of real time";
    // These waits are real time. At a scale of 0.1 this one adds only about 0.12 s of game time,
    // so a countdown in scaled time would bring the win far too late.
    Run(1.2f);  // 1.45 s after the death
    EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 1e-5f);
    Run(0.3f);  // recovering since 1.5 s
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(wins.count, 0);
    Run(0.2f);  // 1.95 s
    EXPECT_EQ(wins.count, 0);
    Frames(4);  // 2.0 s and a frame
    EXPECT_EQ(wins.count, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // Three more seconds show that the win is posted once and not again.
    Run(3);
    EXPECT_EQ(wins.count, 1);
}

TEST_F(EnemyMgrTest, ARestartDuringTheSlowMotionRestoresTimeAndNoWinFollows) {
    enemies().CreateCount = 1;
    MessageCounter wins(SendType::GameWin);
    MessageCounter cleared(SendType::ClearComplete);
    Deaths(1);
    Run(0.5f);
    ASSERT_LT(engine::Time::timeScale(), 0.2f);
    game::Send::SendMsg(SendType::RestartGame);
    // No frame has run since the restart message, so time is restored inside its handler and not
    // by a later update.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(enemies().DeathCount, 0);
    // The wait outlasts the two seconds after which a countdown left running would have posted the
    // win.
    Run(3);
    EXPECT_EQ(wins.count, 0);
    EXPECT_EQ(cleared.count, 1);
}

TEST_F(EnemyMgrTest, WhenTheBattleLeavesGameTheSlowMotionStopsWhereItIs) {
    enemies().CreateCount = 1;
    MessageCounter wins(SendType::GameWin);
    Deaths(1);
    Run(0.5f);
    game::BattleMgr::Instance().state = game::BattleState::GameOver;  // the fighter died meanwhile
    Run(3);
    EXPECT_EQ(wins.count, 0);
    // The manager drops the sequence without undoing it, so the scale stays at 0.1 here, unlike
    // after a restart.
    EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 1e-5f);
}

TEST_F(EnemyMgrTest, AHitGoesToTheFirstHittableEnemyHoldingTheStruckObject) {
    struct Case {
        RoleState first, second;
        int expected;  // index of the enemy hit, -1 for none
    };
    // Idle, Move and ATK can be hit; Die and None are passed over, so the second enemy takes the
    // blow even though the first holds the object too.
    const Case cases[] = {
        {RoleState::Idle, RoleState::Move, 0},
        {RoleState::ATK, RoleState::ATK, 0},
        {RoleState::Die, RoleState::Move, 1},
        {RoleState::None, RoleState::ATK, 1},
        {RoleState::Die, RoleState::None, -1},
    };
    engine::GameObject* struck = scene().CreateObject("Struck");
    for (const Case& c : cases) {
        // Clearing destroys the views of the previous case, so a and b are valid for one pass of
        // the loop only.
        enemies().enemyItemViewList.clear();
        game::EnemyItemView& a = AddGreedy(c.first);
        game::EnemyItemView& b = AddGreedy(c.second);
        game::Send::SendMsg(SendType::PlayerATK, {struck, 10});
        EXPECT_EQ(a.Blood(), c.expected == 0 ? 40 : 50) << game::RoleStateName(c.first);
        EXPECT_EQ(b.Blood(), c.expected == 1 ? 40 : 50) << game::RoleStateName(c.second);
        // The lookup must pick the same enemy that the damage went to, or none when both are
        // passed over.
        game::EnemyItemView* hit = enemies().GetEnemyItemView(struck, 5);
        EXPECT_EQ(hit, c.expected == 0 ? &a : c.expected == 1 ? &b : nullptr);
    }
}

TEST_F(EnemyMgrTest, RealEnemiesTakeOnlyHitsOnTheirOwnParts) {
    game::EnemyItemView& a = AddEnemy({-2, 0, 4});
    game::EnemyItemView& b = AddEnemy({2, 0, 4});
    Frames(2);
    engine::GameObject* headOfB = &b.controller->Head.get()->transform().gameObject();
    game::Send::SendMsg(SendType::PlayerATK, {headOfB, 10});
    EXPECT_EQ(a.Blood(), 50);
    EXPECT_EQ(b.Blood(), 40);
    game::Send::SendMsg(SendType::PlayerTrapATK, {&a.BodyTR->gameObject(), Vec3(0), 2000, 1.0f});
    // The trap's 2000 damage far exceeds the 50 hit points, so the check asks only for zero or
    // less and leaves open whether the value is clamped.
    EXPECT_LE(a.Blood(), 0);
    game::Send::SendMsg(SendType::PlayerATK, {scene().CreateObject("Elsewhere"), 10});
    EXPECT_EQ(b.Blood(), 40);
    for (const auto& e : errors) ADD_FAILURE() << e;
}

TEST_F(EnemyMgrTest, TheNearestEnemyIsTheClosestFightingOne) {
    game::EnemyItemView& far = AddEnemy({0, 0, 8});
    game::EnemyItemView& near = AddEnemy({0, 0, 3});
    Frames(2);
    engine::GameObject* probe = scene().CreateObject("From");
    EXPECT_EQ(enemies().GetNearEnemy(&probe->transform()), nullptr) << "both still idle";
    EXPECT_EQ(enemies().GetNearEnemy(nullptr), nullptr);
    // The states are set by hand because no fighter is there to bring the enemies out of Idle.
    far.State = near.State = RoleState::Move;
    EXPECT_EQ(enemies().GetNearEnemy(&probe->transform()), near.BodyTR.get());
    near.State = RoleState::Die;
    // The nearer enemy, 3 units away, is dying and no longer counts, so the one at 8 is returned.
    EXPECT_EQ(enemies().GetNearEnemy(&probe->transform()), far.BodyTR.get());
}

TEST_F(EnemyMgrTest, ALooseWeaponThatFellOffTheArenaIsRemoved) {
    engine::Transform* root = enemies().WeaponRoot.get();
    // Refs are used because one of the two objects is destroyed during the test, and a Ref then
    // reads false.
    engine::Ref<engine::GameObject> fallen(scene().CreateObject("Bat", root));
    engine::Ref<engine::GameObject> lying(scene().CreateObject("Plunger", root));
    fallen->transform().SetPosition({0, -5.5f, 0});
    lying->transform().SetPosition({0, 0.1f, 3});
    Frames(2);
    EXPECT_FALSE(fallen);
    EXPECT_TRUE(lying);
}

}  // namespace
}  // namespace enemy_test
