// One enemy from the shipped template against the fighter: waiting for the player's first
// stroke, walking at the fighter, striking once a second in reach, the memory of the struck
// body, and dying (grey, smoke a second later, gone).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/ui/tool_mgr.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::RoleState;
using game::SendType;

// The tests place one or two enemies and usually a fighter by hand, then step the world and
// compare positions, states and message counts. Adding the fighter with a target takes an enemy
// out of Idle; passing false with the fighter leaves the player's first stroke undone, which holds
// back walking and striking.
class EnemyItemViewTest : public EnemyWorld {
protected:
    engine::Color Skin(game::EnemyItemView& e) { return e.skinMR->material()->color; }
    // Height is left out, so a body that sags or bobs while balancing does not count as having
    // travelled.
    static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(EnemyItemViewTest, ASpawnedEnemyStandsAtItsMarkerFacingItsWayInOrange) {
    // The heading of 180 degrees turns the enemy from +z to -z, hence the negative forward.z
    // expected below. No fighter is added, so it stays Idle.
    game::EnemyItemView& e = AddEnemy({2, 0, 5}, game::EnemyWeaponType::Plunger, false, 180);
    Run(1);
    EXPECT_EQ(e.State, RoleState::Idle);
    EXPECT_EQ(e.Blood(), 50);
    EXPECT_EQ(e.weaponType, game::EnemyWeaponType::Plunger);
    EXPECT_FALSE(e.IsCanMove());
    EXPECT_LT(Flat(BodyOf(e), {2, 0, 5}), 0.3f);
    EXPECT_LT(e.BodyTR->forward().z, -0.9f) << "it keeps the marker's heading while it waits";
    EXPECT_EQ(Skin(e), game::ToolMgr::HexToColor("FF5900FF"));
    EXPECT_EQ(e.ItemGO->layer(), engine::Layers::NameToLayer("Enemy"));
    ASSERT_TRUE(e.colliderProxy);
    EXPECT_FALSE(e.colliderProxy->isBreak) << "placed facing its way, it is not spun round and keeps its weapon";
    ASSERT_TRUE(e.colliderProxy->curColliderSize);
    EXPECT_EQ(e.colliderProxy->curColliderSize->EnemyWeaponType, game::EnemyWeaponType::Plunger);
    for (const auto& part : e.controller->Parts()) EXPECT_TRUE(part->CompareTag("CanBeGrabbed")) << part->name();
    for (const auto& err : errors) ADD_FAILURE() << err;
}

TEST_F(EnemyItemViewTest, BeforeTheFirstStrokeItNeitherWalksNorStrikesEvenInReach) {
    game::EnemyItemView& far = AddEnemy({3, 0, 6});
    game::EnemyItemView& near = AddEnemy({0, 0, 1.2f});
    AddTargetedFighter({0, 0, 0}, false).Damage = 0;
    MessageCounter hits(SendType::EnemyATK);
    Vec3 start = BodyOf(far);
    Run(3);
    EXPECT_EQ(near.State, RoleState::ATK) << "the reach check still runs";
    EXPECT_EQ(hits.count, 0);
    // At about 0.5 units a second a walking enemy would cover 1.5 units in these 3 s, so a limit
    // of 0.5 tells swaying from walking.
    EXPECT_LT(Flat(BodyOf(far), start), 0.5f);
}

TEST_F(EnemyItemViewTest, OnceThePlayerHasDrawnItWalksAtTheFighter) {
    game::EnemyItemView& e = AddEnemy({0, 0, 8});
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0});
    Vec3 start = BodyOf(e);
    Run(6);
    EXPECT_EQ(e.State, RoleState::Move);
    // Both distances are taken from the fighter's present position, so the difference is the
    // ground the enemy has gained even if the fighter has shifted. Six seconds at 0.5 gives 3.0.
    EXPECT_NEAR(Flat(BodyOf(f), start) - Flat(BodyOf(f), BodyOf(e)), 3.0f, 1.0f) << "about 0.5 units a second";
    EXPECT_LT(e.BodyTR->forward().z, -0.8f) << "facing the fighter";
}

TEST_F(EnemyItemViewTest, AStationaryEnemyWaitsUntilTheFighterIsWithinTenUnits) {
    game::EnemyItemView& e = AddEnemy({0, 0, 11}, game::EnemyWeaponType::BaseBall, false);
    AddTargetedFighter({0, 0, 0});
    Vec3 start = BodyOf(e);
    Run(4);
    EXPECT_LT(Flat(BodyOf(e), start), 0.4f) << "11 units away: it stays";
    // The state is Move even while it stands still, so only the measured distance shows whether it
    // walks.
    EXPECT_EQ(e.State, RoleState::Move);
    e.Trans->SetPosition(e.Trans->position() + Vec3(0, 0, -2));  // now 9 units away
    // The start is read again after the shift, otherwise the 2 units it was moved by hand would
    // pass for walking.
    start = BodyOf(e);
    Run(3);
    EXPECT_GT(Flat(BodyOf(e), start), 1.0f);
}

TEST_F(EnemyItemViewTest, InReachAMeleeEnemyStrikesOnceASecond) {
    game::EnemyItemView& e = AddEnemy({0, 0, 1.2f});
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0});
    f.controller->Lock();  // a fighter that neither punches back nor is knocked out of reach
    f.totalAtkTime = 1000;
    f.SetBlood(10000);  // a bat swung through a pinned fighter strikes many of its parts
    std::vector<float> punches;
    e.controller->punchStartCallBack.Add(this, [&] { punches.push_back(engine::Time::time()); });
    std::vector<float> hits;
    auto onHit = [&](const game::Args& args) {
        EXPECT_EQ(game::Arg<int>(args, 0), 10);
        hits.push_back(engine::Time::time());
    };
    // Listen takes an object and a member function, so the lambda is wrapped in a small struct
    // that has one.
    struct Relay {
        std::function<void(const game::Args&)> f;
        void On(const game::Args& a) { f(a); }
    } relay{onHit};
    game::Send::RegisterMsg(SendType::EnemyATK, game::Listen(&relay, &Relay::On));
    Run(4.5f);
    game::Send::UnregisterMsg(SendType::EnemyATK, game::Listen(&relay, &Relay::On));
    // At one strike a second, 4.5 s holds four punches, with the remainder taken up by the wait
    // before the first.
    ASSERT_EQ(punches.size(), 4u);
    for (size_t i = 1; i < punches.size(); ++i) EXPECT_NEAR(punches[i] - punches[i - 1], 1.0f, 0.021f);
    ASSERT_FALSE(hits.empty());
    // Every hit lands while a punch is in progress (0.2 s from its start).
    for (float t : hits) {
        bool inPunch = false;
        // The window runs 0.02 s past the 0.2 s punch to allow for frame steps: after a punch at
        // 2.00 a hit at 2.15 passes and one at 2.30 does not.
        for (float p : punches) inPunch = inPunch || (t >= p - 1e-4f && t <= p + 0.22f);
        EXPECT_TRUE(inPunch) << "a hit at " << t;
    }
    // Each message must cost the fighter exactly 10, so three hits would leave 9970.
    EXPECT_EQ(f.Blood(), 10000 - 10 * static_cast<int>(hits.size()));
}

TEST_F(EnemyItemViewTest, TheStruckBodyIsRememberedForOneSecond) {
    game::EnemyItemView& e = AddEnemy({0, 0, 6});
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0}, false);
    MessageCounter hits(SendType::EnemyATK);
    engine::GameObject* head = f.controller->Head.get();
    engine::GameObject* body = f.controller->Body.get();
    Frames(2);
    // The punch flag is set and the contacts are fed in by hand, so the timing does not hang on
    // physics; at 6 units the enemy is too far off to touch the fighter itself.
    e.isPunch = true;
    e.ColliderEvent(head);
    e.ColliderEvent(head);
    EXPECT_EQ(hits.count, 1) << "one touch for a body that stays in contact";
    Run(0.5f);
    e.ColliderEvent(body);
    EXPECT_EQ(hits.count, 2) << "a different body counts at once";
    // This brings the clock to 0.95 s after the head was touched. A timer restarted by the body at
    // 0.5 s would still be running at 1.05 s, and the third hit below would fail.
    Run(0.45f);
    e.ColliderEvent(body);
    EXPECT_EQ(hits.count, 2) << "the timer did not restart with the new body";
    Run(0.1f);
    e.ColliderEvent(body);
    EXPECT_EQ(hits.count, 3) << "forgotten a second after the first touch";
    e.isPunch = false;
    // Waiting 1.1 s lets the memory of the last body lapse, so the refusal that follows can only
    // come from the punch flag.
    Run(1.1f);
    e.ColliderEvent(head);
    EXPECT_EQ(hits.count, 3) << "nothing outside a punch";
    e.isPunch = true;
    e.ColliderEvent(e.controller->Head.get());
    EXPECT_EQ(hits.count, 3) << "other enemies' parts are never struck";
}

TEST_F(EnemyItemViewTest, ADeadEnemyGoesGreyAndVanishesInSmokeASecondLater) {
    game::EnemyItemView& e = AddEnemy({0, 0, 6});
    AddTargetedFighter({0, 0, 0}, false);
    MessageCounter deaths(SendType::EnemyDeath);
    Frames(2);
    // The first blow leaves 20 of 50 hit points and the second takes it to -10; death comes at
    // zero or below.
    e.BeAtk(30);
    EXPECT_EQ(e.State, RoleState::Move);
    e.BeAtk(30);
    EXPECT_EQ(e.State, RoleState::Die);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_FALSE(e.controller->enabled());
    ASSERT_EQ(enemies().WeaponRoot->childCount(), 1) << "the weapon drops loose";
    EXPECT_EQ(enemies().WeaponRoot->GetChild(0)->gameObject().layer(), engine::Layers::NameToLayer("DropWeapon"));
    e.BeAtk(30);
    EXPECT_EQ(deaths.count, 1) << "no damage while dying";
    Run(0.3f);
    EXPECT_EQ(Skin(e), game::ToolMgr::HexToColor("BCBCBCFF"));
    EXPECT_EQ(scene().Find("Smoke(Clone)"), nullptr);
    // Together with the 0.3 s above this makes 1.05 s, just past the second after which the smoke
    // appears.
    Run(0.75f);
    engine::GameObject* smoke = scene().Find("Smoke(Clone)");
    ASSERT_NE(smoke, nullptr);
    EXPECT_FLOAT_EQ(smoke->transform().position().y, 1.5f);
    EXPECT_EQ(e.State, RoleState::None);
    // Only the scene object is gone; the view itself stays in the manager's list and can still be
    // read.
    EXPECT_FALSE(e.ItemGO);
}

TEST_F(EnemyItemViewTest, AnIdleEnemyBeatenToZeroGoesLimpButDoesNotDie) {
    game::EnemyItemView& e = AddEnemy({0, 0, 6});
    MessageCounter deaths(SendType::EnemyDeath);
    Frames(2);
    // With no fighter to target the enemy is still Idle, and 60 damage against 50 hit points
    // knocks it off balance without the death message.
    e.BeAtk(60);
    EXPECT_EQ(e.State, RoleState::Idle);
    EXPECT_EQ(deaths.count, 0);
    EXPECT_FALSE(e.controller->balanced);
}

TEST_F(EnemyItemViewTest, AnEnemyThatFallsOffDiesAndCountsTowardTheWin) {
    game::EnemyItemView& e = AddEnemy({0, 0, 6});
    AddTargetedFighter({0, 0, 0});
    MessageCounter deaths(SendType::EnemyDeath);
    Frames(2);
    e.Trans->SetPosition(e.Trans->position() + Vec3(0, -3, 0));
    Frames(1);
    EXPECT_EQ(e.State, RoleState::Die);
    EXPECT_EQ(deaths.count, 1);
    // A fall hides the enemy at once, with no grey second first, yet it is counted through the
    // same EnemyDeath message.
    EXPECT_FALSE(e.ItemGO->activeSelf());
    EXPECT_EQ(enemies().DeathCount, 1);
}

}  // namespace
}  // namespace enemy_test
