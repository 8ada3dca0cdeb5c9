// The fighter's weapon on its template: picking up a loose weapon through the "WeaponPick"
// sensor once it has lain 0.75 s, a second loose weapon knocking the held one out of the hand,
// the hand emptied by a break, and the gloves' sizes.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/core/co_delegator.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/ragdoll/apr_controller.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::EnemyWeaponType;

// Each test gets one fighter at the origin with no target, settled for 0.3 s (18 frames at 60 per
// second) before anything is measured. Weapons change through SetWeapon, Break and
// OnTriggerWeaponEnter, and the outcome is read back from weaponType and colliderProxy.
class PlayerWeaponTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        weaponRoot = scene().CreateObject("WeaponRoot");
        // Needed before the first Break: a weapon knocked out of the hand ends up as a child of
        // this root, which the test with two weapons checks by comparing parents.
        game::EnemyMgr::Instance().WeaponRoot = &weaponRoot->transform();
        fighter = &AddFighter({0, 0, 0});
        fighter->SetTarget(nullptr);
        Run(0.3f);
    }

    // A weapon broken off now, lying 3 units ahead of the fighter: the model as loose weapon.
    engine::GameObject* Loose(EnemyWeaponType type) {
        // Equips the weapon and breaks it at once, so the model went through the same steps as one
        // lost in a fight. The fighter's hand is empty again on return.
        fighter->SetWeapon(type);
        game::ColliderProxy* holder = fighter->colliderProxy.get();
        EXPECT_NE(holder, nullptr);
        // Taken before Break, which empties fighter->colliderProxy; afterwards the model can no
        // longer be reached through the fighter.
        engine::GameObject* model = &holder->curColliderSize->gameObject();
        holder->Break();
        model->transform().SetPosition({0, 0.3f, 3});
        return model;
    }
    // Reads isBreak on the model's own ColliderSize, not the flag of the same name on
    // ColliderProxy.
    static bool Lifted(engine::GameObject* model) { return model->GetComponent<game::ColliderSize>()->isBreak; }
    // Index 1 is the right glove, the one SetBoxSizeRight changes; index 0 is the other. Only x is
    // compared.
    float GloveScale(int index) { return fighter->boxsList[static_cast<size_t>(index)]->transform().localScale().x; }
    engine::Vec3 PickPoint() { return fighter->Trans->Find(game::PlayerItemView::WEAPON_PICK)->position(); }

    engine::GameObject* weaponRoot = nullptr;
    game::PlayerItemView* fighter = nullptr;
};

TEST_F(PlayerWeaponTest, ATornOffWeaponCanBePickedUpOnlyFromThreeQuartersOfASecondOn) {
    engine::GameObject* bat = Loose(EnemyWeaponType::BaseBall);
    // No frame has run since Break, so this is the moment of the break itself.
    float t = engine::Time::time();
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::None);
    struct Case {
        float at;  // seconds after the break
        bool taken;
    };
    // The times must ascend, since the wait below only moves forward and the same bat is used
    // throughout. Waiting overshoots by up to a frame: 0.72 s is reached at frame 44, about 0.733
    // s, still under 0.75, and 0.78 s at frame 47, about 0.783 s.
    for (Case c : {Case{0.0f, false}, Case{0.5f, false}, Case{0.72f, false}, Case{0.78f, true}}) {
        while (engine::Time::time() < t + c.at) Frames(1);
        SCOPED_TRACE(engine::Time::time() - t);
        // Calls the sensor's handler directly, so the result depends on the weapon's age alone and
        // not on where it lies.
        fighter->OnTriggerWeaponEnter(bat);
        EXPECT_EQ(fighter->weaponType, c.taken ? EnemyWeaponType::BaseBall : EnemyWeaponType::None);
        EXPECT_EQ(bat->activeSelf(), !c.taken);
    }
    game::ColliderProxy* held = fighter->colliderProxy.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->curColliderSize->EnemyWeaponType, EnemyWeaponType::BaseBall);
    EXPECT_TRUE(held->gameObject().activeSelf());
    EXPECT_NE(&held->gameObject(), fighter->weaponGO.get());  // a copy; the template stays hidden
    EXPECT_FALSE(fighter->weaponGO->activeSelf());
}

TEST_F(PlayerWeaponTest, ALooseWeaponThatReachesThePickUpSensorIsTakenIntoTheHand) {
    engine::GameObject* plunger = Loose(EnemyWeaponType::Plunger);
    // Longer than the 0.75 s a loose weapon has to lie, so the touch below is not refused for its
    // age.
    Run(1.0f);
    ASSERT_TRUE(Lifted(plunger));
    auto* body = plunger->GetComponent<engine::Rigidbody>();
    // Without gravity and speed the plunger stays where it is put, instead of dropping away from
    // the sensor before a physics step sees the overlap.
    body->SetUseGravity(false);
    body->SetVelocity(engine::Vec3(0));
    plunger->transform().SetPosition(PickPoint() + engine::Vec3(0, 0, 0.1f));
    // Three frames are 0.05 s, enough for at least two physics steps of 0.02 s. Here the touch has
    // to come from the physics world, as the test makes no call to the handler.
    Frames(3);
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::Plunger);
    EXPECT_FALSE(plunger->activeSelf());
    ASSERT_TRUE(fighter->colliderProxy);
    EXPECT_TRUE(fighter->colliderProxy->isCollider);
}

TEST_F(PlayerWeaponTest, TouchingASecondLooseWeaponBreaksTheHeldOneAndLeavesTheSecondLying) {
    engine::GameObject* plunger = Loose(EnemyWeaponType::Plunger);
    // The plunger is old enough to be taken before the first touch, so only the full hand can
    // explain why it stays on the ground.
    Run(1.0f);
    // Opened after Loose, whose own Break would otherwise add another "WeaponBreak" to the sounds
    // compared at the end.
    TraceCapture trace;
    fighter->SetWeapon(EnemyWeaponType::Gun);
    // Kept as a plain pointer because the fighter lets go of the proxy on the break, while its
    // isBreak is still read afterwards.
    game::ColliderProxy* held = fighter->colliderProxy.get();
    engine::GameObject* gun = &held->curColliderSize->gameObject();
    engine::Vec3 plungerAt = plunger->transform().position();
    fighter->OnTriggerWeaponEnter(plunger);
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::None);
    EXPECT_FALSE(fighter->colliderProxy);
    EXPECT_TRUE(held->isBreak);
    EXPECT_EQ(gun->transform().parent(), &weaponRoot->transform());  // dropped loose
    EXPECT_TRUE(plunger->activeSelf());
    EXPECT_NEAR(engine::math::Magnitude(plunger->transform().position() - plungerAt), 0.0f, 1e-4f);
    // The next touch picks it up.
    fighter->OnTriggerWeaponEnter(plunger);
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::Plunger);
    EXPECT_FALSE(plunger->activeSelf());
    std::vector<std::string> heard;
    for (const auto& line : trace.Lines("sound")) heard.push_back(line["name"]);
    // The whole list is compared: the first touch gives only the break sound, the second only the
    // pick-up sound.
    EXPECT_EQ(heard, (std::vector<std::string>{"WeaponBreak", "PickUp"}));
}

TEST_F(PlayerWeaponTest, TheFighterKeepsItsWeaponThroughItsOwnFlings) {
    fighter->SetWeapon(EnemyWeaponType::BaseBall);
    game::ColliderProxy* held = fighter->colliderProxy.get();
    // Direction alternates with k % 2 and length cycles with k % 3, so six strokes cover each
    // pairing once: k = 0 goes right with 6 samples, k = 3 left with 6, k = 4 right with 12.
    // Stroke sends one sample per frame, so fewer samples make a faster fling.
    for (int k = 0; k < 6; ++k) {  // strokes across half the screen, both ways, short and long
        float dir = (k % 2) ? -1.0f : 1.0f;
        int samples = 6 + 6 * (k % 3);
        std::vector<Vec2> points;
        // Runs from 0.25 to 0.75 of the screen width, or back when dir is -1. Both ends are
        // included, so 6 samples give 7 points.
        for (int i = 0; i <= samples; ++i) points.push_back(Px(0.5f + dir * (-0.25f + 0.5f * i / samples), 0.3f));
        Stroke(points);
        Run(1.0f);
        ASSERT_FALSE(held->isBreak) << "torn off by stroke " << k;
    }
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::BaseBall);
    EXPECT_TRUE(held->fixedJoint);
}

TEST_F(PlayerWeaponTest, LosingTheWeaponLowersTheAimingArm) {
    fighter->SetWeapon(EnemyWeaponType::Gun);
    fighter->PutWeaponNotDown();
    Run(1.0f);
    engine::Transform& hand = fighter->controller->RightHand->transform();
    EXPECT_GT(hand.position().y, 1.5f);  // held out ahead at shoulder height
    // No call lowers the arm between the two readings, so the drop from above 1.5 to below 1.3 has
    // to follow from the break.
    fighter->colliderProxy->Break();
    Run(1.0f);
    EXPECT_LT(hand.position().y, 1.3f);  // hanging again
}

TEST_F(PlayerWeaponTest, OnlyALooseWeaponModelCountsAsATouch) {
    fighter->SetWeapon(EnemyWeaponType::Shield);
    // Has no ColliderSize, so it is no weapon model. If it or the null below counted as a touch,
    // the shield would be knocked out of the hand as in the test with two weapons.
    engine::GameObject* stray = scene().CreateObject("Rock");
    fighter->OnTriggerWeaponEnter(stray);
    fighter->OnTriggerWeaponEnter(nullptr);
    EXPECT_EQ(fighter->weaponType, EnemyWeaponType::Shield);
    EXPECT_FALSE(fighter->colliderProxy->isBreak);
}

TEST_F(PlayerWeaponTest, TheRightGloveIsSizedForTheWeaponAndBackForTheBonusWhenItBreaks) {
    struct Case {
        bool bonus;
        float afterBreak;
    };
    // Both cases use the same fighter, so each sets the bonus flag and the glove size itself
    // before equipping.
    for (Case c : {Case{false, 1.0f}, Case{true, 2.0f}}) {
        SCOPED_TRACE(c.bonus);
        fighter->isBonusBox = c.bonus;
        fighter->SetBoxSize(c.bonus ? 2.0f : 1.0f);
        fighter->SetWeapon(EnemyWeaponType::BaseBall);
        // Holding a weapon rescales the right glove alone; the left one keeps the size set by
        // SetBoxSize.
        EXPECT_EQ(GloveScale(1), fighter->GetWeaponSize);
        EXPECT_EQ(GloveScale(0), c.bonus ? 2.0f : 1.0f);
        // Stands in for a pending lowering of the aim. No frames run in this test, so the five
        // seconds cannot elapse and only Break can end it. The lambda captures nothing, so the
        // routine does not depend on the temporary closure.
        fighter->CoDown = game::CoDelegator::Coroutine([]() -> engine::Routine {
            co_await engine::WaitForSeconds{5};
        }(), "CoDelayDown");
        fighter->colliderProxy->Break();
        EXPECT_FALSE(fighter->CoDown.Running());  // the aim is called off
        // The size comes back from the bonus state: 2 with the bonus, 1 without. BoxSize itself is
        // untouched by the weapon.
        EXPECT_EQ(GloveScale(1), c.afterBreak);
        EXPECT_EQ(fighter->BoxSize, c.bonus ? 2.0f : 1.0f);
    }
}

TEST_F(PlayerWeaponTest, GloveSizesNeedBothGloves) {
    fighter->SetBoxSize(2);
    EXPECT_EQ(GloveScale(0), 2.0f);
    EXPECT_EQ(GloveScale(1), 2.0f);
    EXPECT_EQ(fighter->BoxSize, 2.0f);
    // Changes the right glove's scale only; BoxSize still holds the value given for both gloves.
    fighter->SetBoxSizeRight(1);
    EXPECT_EQ(GloveScale(0), 2.0f);
    EXPECT_EQ(GloveScale(1), 1.0f);
    EXPECT_EQ(fighter->BoxSize, 2.0f);

    std::vector<std::string> errors;
    engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    // Fetched before pop_back, which removes the list's entry, so the glove's scale can still be
    // read afterwards.
    engine::GameObject* right = fighter->boxsList[1].get();
    fighter->boxsList.pop_back();
    // With one entry left the call must report the error and scale nothing: the right glove stays
    // at 1, not 3.
    fighter->SetBoxSizeRight(3);
    EXPECT_EQ(right->transform().localScale().x, 1.0f);
    EXPECT_EQ(errors, (std::vector<std::string>{"Box List Count is Error!"}));
}

}  // namespace
}  // namespace player_test
