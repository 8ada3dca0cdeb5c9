// The fighter's view on its template: health and the health bar, death by hits and by falling,
// the glove fling's timing, the reach test and the push of a trap.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/ui_image.h"
#include "game/player/ragdoll/apr_controller.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::RoleState;
using game::SendType;

class PlayerItemViewTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        fighter = &AddFighter({1, 0, 2});
        fighter->SetTarget(nullptr);
        Run(0.2f);
    }
    engine::GameObject& Bar() { return *fighter->bloodGO; }
    float Fill() { return fighter->imgFill->fillAmount(); }
    Vec3 Body() { return fighter->BodyTR->position(); }

    game::PlayerItemView* fighter = nullptr;
};

TEST_F(PlayerItemViewTest, PlacedAtItsSpawnIdleWithFullHealth) {
    fighter->ClearData();  // the level cycle: the view rebinds to a fresh character
    game::PlayerItemView& v = AddFighter({-2, 0, 3});
    EXPECT_EQ(v.State, RoleState::Idle);
    EXPECT_EQ(v.Blood(), 200);
    EXPECT_EQ(v.originBlood, 200);
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_FALSE(Bar().activeSelf());
    EXPECT_NEAR(v.BodyTR->position().x, -2, 0.05f);
    EXPECT_NEAR(v.BodyTR->position().z, 3, 0.05f);
    EXPECT_EQ(v.SR->sharedMaterial()->name, "char");
    EXPECT_EQ(v.boxsList.size(), 2u);
    EXPECT_TRUE(v.boxsList[0] && v.boxsList[1]);
    EXPECT_EQ(v.controller->moveSpeed, 2);
    EXPECT_EQ(v.Atk_Mask, "Enemy");
    EXPECT_EQ(v.weaponTypesList.size(), 6u);
}

TEST_F(PlayerItemViewTest, TenHitsHalveTheBarAndTheTwentiethKills) {
    MessageCounter deaths(SendType::PlayerDeath);
    for (int i = 0; i < 10; ++i) fighter->BeAtk(10);
    EXPECT_EQ(fighter->Blood(), 100);
    Run(0.2f);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4f);
    for (int i = 0; i < 9; ++i) fighter->BeAtk(10);
    EXPECT_EQ(fighter->State, RoleState::Move);
    EXPECT_EQ(deaths.count, 0);
    fighter->BeAtk(10);  // health 0 counts as dead
    EXPECT_EQ(fighter->Blood(), 0);
    EXPECT_EQ(fighter->State, RoleState::Die);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_FALSE(fighter->controller->balanced);
    EXPECT_TRUE(fighter->controller->isRagdoll);
    EXPECT_FALSE(fighter->controller->autoGetUpWhenPossible);
    EXPECT_TRUE(Bar().activeSelf());  // the killing blow still shows the bar
    fighter->BeAtk(50);  // the dead take no more hits
    EXPECT_EQ(fighter->Blood(), 0);
    EXPECT_EQ(deaths.count, 1);
}

TEST_F(PlayerItemViewTest, AnOverkillLeavesHealthBelowZeroAndAnEmptyBar) {
    fighter->BeAtk(250);
    EXPECT_EQ(fighter->Blood(), -50);
    Run(0.2f);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(fighter->State, RoleState::Die);
}

TEST_F(PlayerItemViewTest, WhileInvulnerableHitsChangeNothing) {
    fighter->curBonusType = game::BonusType::Invulnerability;
    fighter->BeAtk(30);
    Run(0.3f);
    EXPECT_EQ(fighter->Blood(), 200);
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_FALSE(Bar().activeSelf());
}

TEST_F(PlayerItemViewTest, TheBarGrowsStaysAndShrinksAway) {
    fighter->BeAtk(10);
    ASSERT_TRUE(Bar().activeSelf());
    EXPECT_EQ(Bar().transform().localScale(), Vec3(0));
    EXPECT_NEAR(Bar().transform().position().y, Body().y + 3, 1e-3f);
    Run(0.25f);
    EXPECT_NEAR(Bar().transform().localScale().x, 0.01f, 1e-6f);
    EXPECT_TRUE(fighter->isShowBlood);
    Run(1.3f);  // 1.55 s after the hit: still counting down
    EXPECT_TRUE(Bar().activeSelf());
    EXPECT_NEAR(Bar().transform().localScale().x, 0.01f, 1e-6f);
    Run(0.4f);  // the countdown ended and the shrink finished
    EXPECT_FALSE(Bar().activeSelf());
    EXPECT_FALSE(fighter->isShowBlood);
}

TEST_F(PlayerItemViewTest, ASecondHitRestartsTheCountdownWhenItsGrowthEnds) {
    fighter->BeAtk(10);
    Run(1.2f);
    fighter->BeAtk(10);
    Run(0.25f);
    EXPECT_NEAR(fighter->curShowBloodTime, 1.5f - 0.05f, 0.04f);
    Run(1.3f);  // the first hit's countdown would have ended long ago
    EXPECT_TRUE(Bar().activeSelf());
    Run(0.45f);
    EXPECT_FALSE(Bar().activeSelf());
}

TEST_F(PlayerItemViewTest, ABodyAtMinusOneHasFallenOff) {
    MessageCounter deaths(SendType::PlayerDeath);
    engine::Transform& body = *fighter->BodyTR.get();
    body.SetPosition({Body().x, -0.99f, Body().z});
    fighter->Update();
    EXPECT_EQ(deaths.count, 0);
    // The world height comes through the parent chain; with the character's node 1.1 below its
    // spawn the root's parent sits at a height of exactly 1, so -1 is exact.
    engine::Transform& node = *fighter->Trans.get();
    node.SetPosition({node.position().x, -0.1f, node.position().z});
    body.SetPosition({Body().x, game::PlayerItemView::HIDE_HEIGH, Body().z});
    ASSERT_EQ(Body().y, -1.0f);
    fighter->Update();
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(fighter->State, RoleState::Die);
    EXPECT_FALSE(fighter->ItemGO->activeSelf());
    fighter->Update();  // lying there, it reports again every frame
    EXPECT_EQ(deaths.count, 2);
}

TEST_F(PlayerItemViewTest, AnIdleFighterIsNotTestedForFalling) {
    MessageCounter deaths(SendType::PlayerDeath);
    fighter->State = RoleState::Idle;
    fighter->BodyTR->SetPosition({0, -5, 0});
    fighter->Update();
    EXPECT_EQ(deaths.count, 0);
}

TEST_F(PlayerItemViewTest, OnlyTheNewestFlingOfQuickStepsCompletes) {
    MessageCounter completes(SendType::PlayerMoveComplete);
    for (int i = 0; i < 4; ++i) {
        fighter->MoveToTarget({1, 0});
        EXPECT_EQ(fighter->State, RoleState::DrawMove);
        Frames(3);  // 0.05 s
    }
    EXPECT_EQ(completes.count, 0);
    Frames(3);  // 0.1 s after the last step
    EXPECT_EQ(completes.count, 1);
    EXPECT_EQ(fighter->State, RoleState::DrawMove);
    Run(0.18f);
    EXPECT_EQ(fighter->State, RoleState::Move);  // the arm came back 0.25 s after the step
    EXPECT_FALSE(fighter->CoMove.Running());
    EXPECT_EQ(completes.count, 1);
}

// Sees, on every physics step after the fighter's own step logic, whether the right glove
// starts the step at fling speed along dir.
class GloveWatch : public engine::Component {
public:
    void FixedUpdate() override {
        Vec3 v = hand->velocity();
        if (std::abs(v.x - dir.x * 100) < 1e-3f && std::abs(v.z - dir.y * 100) < 1e-3f) ++drivenSteps;
    }
    engine::Rigidbody* hand = nullptr;
    Vec2 dir{0};
    int drivenSteps = 0;
};

TEST_F(PlayerItemViewTest, FlingsDriveTheGloveForTheirTimeAtAnyFrameRate) {
    Vec2 dir = glm::normalize(Vec2(0.6f, 0.8f));
    GloveWatch& watch = *scene().CreateObject("GloveWatch")->AddComponent<GloveWatch>();
    watch.hand = fighter->controller->RightHand.get();
    watch.dir = dir;
    struct Case {
        const char* name;
        float frame;       // seconds
        int flings;        // drag flings in one frame, or 0 for the continuous push
        int drivenSteps;   // of 0.02 s
    };
    for (Case c : {Case{"one fling", 1 / 60.0f, 1, 1}, Case{"two flings of one 30-frame frame", 1 / 30.0f, 2, 2},
                   Case{"the push at 60 a second", 1 / 60.0f, 0, 7}, Case{"the push at 30", 1 / 30.0f, 0, 7},
                   Case{"the push at 120", 1 / 120.0f, 0, 7}}) {
        SCOPED_TRACE(c.name);
        watch.drivenSteps = 0;
        if (c.flings == 0) fighter->MoveContinus(dir);
        for (int i = 0; i < c.flings; ++i) fighter->MoveToTarget(dir);
        for (float t = 0; t < 0.5f; t += c.frame) loop->RunFrame(c.frame);
        EXPECT_EQ(watch.drivenSteps, c.drivenSteps);
        EXPECT_EQ(fighter->State, RoleState::Move) << "the arm came back";
    }
}

TEST_F(PlayerItemViewTest, TheContinuousPushKeepsTheArmOutUntilAFifthOfASecondAfterIt) {
    Vec2 dir = glm::normalize(Vec2(0.6f, 0.8f));
    fighter->MoveContinus(dir);
    Run(0.35f);
    EXPECT_EQ(fighter->State, RoleState::DrawMove);
    Run(0.1f);
    EXPECT_EQ(fighter->State, RoleState::Move);
}

TEST_F(PlayerItemViewTest, AnEnemyInReachSwitchesToAttackAndBack) {
    engine::GameObject* enemy = scene().CreateObject("EnemyPart");
    enemy->SetLayer(engine::Layers::NameToLayer("Enemy"));
    enemy->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    enemy->transform().SetPosition(Body() + Vec3(0, 1, 1.2f));
    Frames(2);
    EXPECT_EQ(fighter->State, RoleState::ATK);
    EXPECT_TRUE(fighter->Ray("Enemy"));
    EXPECT_FALSE(fighter->Ray("DropWeapon"));
    EXPECT_FALSE(fighter->Ray("NoSuchLayer"));
    enemy->transform().SetPosition(Body() + Vec3(0, 1, 3));
    Frames(2);
    EXPECT_EQ(fighter->State, RoleState::Move);
}

TEST_F(PlayerItemViewTest, ATrapPushesAwayFromItsPointOrUpward) {
    MessageCounter deaths(SendType::PlayerDeath);
    engine::Rigidbody& root = *fighter->bodyRB;
    Vec3 before = root.velocity();
    fighter->BeTrapAtk(Body() + Vec3(-3, 0, 0), 20, 2);
    Vec3 push = root.velocity() - before;
    EXPECT_LT(push.x, -1.0f);  // toward the point given
    EXPECT_NEAR(push.y, 0, 0.1f);
    EXPECT_EQ(fighter->Blood(), 180);
    before = root.velocity();
    fighter->BeTrapAtk(Vec3(0), 5, 1);
    EXPECT_GT((root.velocity() - before).y, 1.0f);
    before = root.velocity();
    fighter->BeTrapAtk(Body() + Vec3(3, 0, 0), 5, 0);  // no force: damage only
    EXPECT_EQ(root.velocity(), before);
    EXPECT_EQ(fighter->Blood(), 170);
}

TEST_F(PlayerItemViewTest, ClearDataDestroysTheCharacterAndForgetsItsParts) {
    fighter->MoveToTarget({0, 1});
    fighter->ClearData();
    EXPECT_EQ(fighter->State, RoleState::None);
    EXPECT_FALSE(fighter->ItemGO);
    EXPECT_FALSE(fighter->BodyTR);
    EXPECT_FALSE(fighter->controller);
    EXPECT_FALSE(fighter->CoMove.Running());
    EXPECT_TRUE(fighter->boxsList.empty());
    fighter->Update();  // nothing left to run
    fighter->FixedUpdate();
    fighter->BeAtk(10);
}

// The view's routines run on the persistent routine host. A view cleared mid-routine and
// bound to the next level's character must never be reached by what it started before.
TEST_F(PlayerItemViewTest, AViewClearedMidRoutineIsNeverTouchedAgain) {
    struct Case {
        const char* name;
        bool push;  // the continuous push instead of a single fling
    };
    for (Case c : {Case{"fling", false}, Case{"push", true}}) {
        SCOPED_TRACE(c.name);
        MessageCounter completes(SendType::PlayerMoveComplete);
        Vec2 dir(0, 1);
        if (c.push) fighter->MoveContinus(dir);
        else fighter->MoveToTarget(dir);
        engine::RoutineHandle routine = fighter->CoMove;
        ASSERT_TRUE(routine.Running());
        fighter->ClearData();
        game::PlayerItemView& rebound = AddFighter({-2, 0, 2});
        ASSERT_EQ(&rebound, fighter);
        rebound.SetTarget(nullptr);
        engine::Rigidbody& hand = *rebound.controller->RightHand;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            EXPECT_FALSE(routine.Running());
            EXPECT_LT(std::abs(hand.velocity().z), 0.5f * game::PlayerItemView::kFlingSpeed)
                << "the new glove was flung by the old routine";
        }
        EXPECT_EQ(completes.count, 0);
        EXPECT_NE(rebound.State, RoleState::DrawMove);
    }
}

TEST(PlayerItemViewWeaponTest, RangedWeaponsAndTheirBullets) {
    using W = game::EnemyWeaponType;
    using B = game::BulletType;
    struct Case {
        W weapon;
        bool ranged;
        B bullet;
    };
    game::PlayerItemView v;
    for (Case c : {Case{W::None, false, B::None}, Case{W::BaseBall, false, B::None}, Case{W::Plunger, false, B::None},
                   Case{W::Gun, true, B::Gun}, Case{W::CrossBow, true, B::Arrow}, Case{W::Shield, false, B::None},
                   Case{W::Cannon, false, B::Cannon}, Case{W::DoubleAxe, false, B::None}}) {
        v.weaponType = c.weapon;
        EXPECT_EQ(v.IsRangeATK(), c.ranged) << static_cast<int>(c.weapon);
        EXPECT_EQ(v.GetBulletType(), c.bullet) << static_cast<int>(c.weapon);
    }
}

}  // namespace
}  // namespace player_test
