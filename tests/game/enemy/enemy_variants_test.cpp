// The shield enemy, the cannon and the boss from their shipped templates against the fighter.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/fixed_joint.h"
#include "game/data/recycle_particle.h"
#include "game/enemy/boss_weapon_proxy.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/enemy_boss_item_view.h"
#include "game/enemy/enemy_cannon_item_view.h"
#include "game/enemy/enemy_shield_item_view.h"
#include "game/enemy/spring_wobble.h"
#include "game/enemy/weapon_proxy.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/ui/tool_mgr.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::BulletType;
using game::EnemyWeaponType;
using game::RoleState;
using game::SendType;

// The tests set a shield enemy, a cannon or a boss against a fighter that holds still, then record
// when punches, shots and hits happen. Times are compared with each other rather than with fixed
// moments, so a late first strike does no harm.
class EnemyVariantsTest : public RangedEnemyWorld {
protected:
    // Checks the gaps between neighbouring times, with about one 0.02 s step of slack. Fewer than
    // two entries give nothing to compare, so callers check the count separately.
    static void ExpectBeat(const std::vector<float>& times, float beat) {
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], beat, 0.021f) << i;
    }
    // Other effects carry the same component, so the clone's name picks out the smoke.
    int Smokes() {
        int n = 0;
        for (game::RecycleParticle* fx : scene().FindObjectsOfType<game::RecycleParticle>()) {
            n += fx->gameObject().name() == "Smoke(Clone)" ? 1 : 0;
        }
        return n;
    }
};

// The kind names the one cast that must succeed; with "plain" all three must fail.
struct KindCase {
    EnemyWeaponType weapon;
    int blood;
    const char* kind;
};

TEST_F(EnemyVariantsTest, EachKindHasItsClassAndHitPoints) {
    for (KindCase c : {KindCase{EnemyWeaponType::Shield, 50, "shield"}, KindCase{EnemyWeaponType::Cannon, 35, "cannon"},
                       KindCase{EnemyWeaponType::DoubleAxe, 400, "boss"}, KindCase{EnemyWeaponType::Gun, 50, "plain"}}) {
        game::EnemyItemView& e = AddEnemy({0, 0, 10.0f + static_cast<float>(c.blood)}, c.weapon);
        EXPECT_EQ(e.Blood(), c.blood) << c.kind;
        EXPECT_EQ(e.weaponType, c.weapon);
        // A pointer dynamic_cast gives null for the wrong class, which becomes false, so every
        // enemy is checked against all three classes and not just its own.
        bool shield = dynamic_cast<game::EnemyShieldItemView*>(&e), cannon = dynamic_cast<game::EnemyCannonItemView*>(&e),
             boss = dynamic_cast<game::EnemyBossItemView*>(&e);
        EXPECT_EQ(shield, std::string(c.kind) == "shield");
        EXPECT_EQ(cannon, std::string(c.kind) == "cannon");
        EXPECT_EQ(boss, std::string(c.kind) == "boss");
    }
    for (const auto& err : errors) ADD_FAILURE() << err;
}

TEST_F(EnemyVariantsTest, TheShieldEnemyDealsNothingUntilItsShieldIsKnockedAwayThenPunches) {
    game::EnemyItemView& e = AddEnemy({0, 0, 1.3f}, EnemyWeaponType::Shield);
    // Pressed against the fighter the shield would soon be torn off; here it holds until told.
    e.colliderProxy->fixedJoint->SetBreakForce(std::numeric_limits<float>::infinity());
    StillFighter({0, 0, 0});
    MessageCounter hits(SendType::EnemyATK);
    std::vector<float> punches;
    e.controller->punchStartCallBack.Add(this, [&] { punches.push_back(engine::Time::time()); });
    Run(3);
    EXPECT_EQ(e.State, RoleState::ATK);
    EXPECT_EQ(punches.size(), 0u) << "no strike with the shield in hand";
    // The flag and the contact are forced together to show that even a touch during a punch posts
    // no hit while the shield is held. The flag is cleared straight after so that it cannot leak
    // into the real punches later.
    e.isPunch = true;
    e.ColliderEvent(mgr().ItemView()->controller->Body.get());
    e.isPunch = false;
    EXPECT_TRUE(hits.times.empty()) << "the shield blocks, it never strikes";
    punches.clear();
    // Break frees the shield and OnBreakWeapon tells the view, which lowers its arms and from then
    // on strikes with its fists.
    e.colliderProxy->Break();
    e.OnBreakWeapon();
    punches.clear();  // lowering the arms is no strike
    Run(3.5f);
    // A 3.5 s run at one punch a second must give at least three, which leaves two gaps for the
    // beat check.
    ASSERT_GE(punches.size(), 3u);
    ExpectBeat(punches, 1.0f);
    EXPECT_FALSE(hits.times.empty()) << "its fists land";
}

TEST_F(EnemyVariantsTest, AStationaryCannonFarAwayFiresEverySecondFromTheFirstStrokeAndAMovableOneOnlyInReach) {
    // This cannon and the next stand mirrored at x = -6 and x = 6, both about 39.95 units from the
    // fighter, so the movable flag alone accounts for the different outcome.
    game::EnemyItemView& post = AddEnemy({-6, 0, 39.5f}, EnemyWeaponType::Cannon, false);
    game::EnemyItemView& far = AddEnemy({6, 0, 39.5f}, EnemyWeaponType::Cannon, true);
    game::EnemyItemView& near = AddEnemy({0, 0, 12}, EnemyWeaponType::Cannon, true);
    StillFighter({0, 0, 0}, false);
    MessageCounter shots(SendType::TryCreateBullet);
    Run(1.5f);
    EXPECT_TRUE(shots.times.empty()) << "nothing before the first stroke";
    // Marks the first stroke as made. The relay below is registered only after this, so its lists
    // hold shots from the battle proper.
    mgr().IsPlayerMove = true;
    std::vector<float> fromPost, fromFar, fromNear;
    struct Relay {
        std::function<void(const game::Args&)> f;
        void On(const game::Args& a) { f(a); }
    } relay{[&](const game::Args& a) {
        // Argument 3 is the enemy that fires and argument 0 the bullet type; comparing the pointer
        // sorts the shots by cannon.
        auto* who = game::Arg<game::EnemyItemView*>(a, 3);
        EXPECT_EQ(game::Arg<BulletType>(a, 0), BulletType::Cannon);
        (who == &post ? fromPost : who == &far ? fromFar : fromNear).push_back(engine::Time::time());
    }};
    game::Send::RegisterMsg(SendType::TryCreateBullet, game::Listen(&relay, &Relay::On));
    Run(4.2f);
    game::Send::UnregisterMsg(SendType::TryCreateBullet, game::Listen(&relay, &Relay::On));
    // One shot a second over 4.2 s gives four.
    EXPECT_EQ(fromPost.size(), 4u);
    ExpectBeat(fromPost, 1.0f);
    EXPECT_TRUE(fromFar.empty()) << "40 units is beyond a movable cannon's reach";
    EXPECT_GE(fromNear.size(), 3u);
    Vec3 aim = near.BodyTR->forward();
    EXPECT_LT(aim.z, -0.95f) << "the barrel turned toward the fighter";
    // The barrel's pivot sits 1 unit above the marker. It may turn but not travel, hence the tight
    // limit of 0.01.
    EXPECT_LT(engine::math::Distance(near.BodyTR->position(), Vec3(0, 1, 12)), 0.01f) << "it never leaves its place";
}

TEST_F(EnemyVariantsTest, OnlyTheBarrelTakesDamageAndATrapHitDoesNotMoveIt) {
    game::EnemyItemView& c = AddEnemy({0, 0, 20}, EnemyWeaponType::Cannon, false);
    StillFighter({0, 0, 0});
    Run(0.5f);
    // A reference cast throws if the enemy is of another class, so the cannon's own members can be
    // used below without a null check.
    auto& cannon = dynamic_cast<game::EnemyCannonItemView&>(c);
    // The piece belongs to the cannon but is not the part that takes damage, so the 35 hit points
    // stay whole.
    game::Send::SendMsg(SendType::PlayerATK, {cannon.breakList[1].get(), 10});
    EXPECT_EQ(c.Blood(), 35) << "a piece is not the barrel";
    engine::GameObject* barrel = &c.BodyTR->gameObject();
    game::Send::SendMsg(SendType::PlayerATK, {barrel, 10});
    EXPECT_EQ(c.Blood(), 25);
    Vec3 before = c.BodyTR->position();
    // The damage is the third argument: 25 less 5 leaves the 20 expected below. The blast point
    // lies 2 units in front of the barrel, where a push would show.
    game::Send::SendMsg(SendType::PlayerTrapATK, {barrel, Vec3(0, 1, 18), 5, 6.5f});
    Run(0.5f);
    EXPECT_EQ(c.Blood(), 20);
    EXPECT_LT(engine::math::Distance(c.BodyTR->position(), before), 0.01f) << "an emplacement stands its ground";
}

TEST_F(EnemyVariantsTest, ADestroyedCannonFallsIntoThreePiecesWithSmokeAtEachASecondLater) {
    game::EnemyItemView& c = AddEnemy({0, 0, 20}, EnemyWeaponType::Cannon, false);
    StillFighter({0, 0, 0});
    Run(0.5f);
    auto& cannon = dynamic_cast<game::EnemyCannonItemView&>(c);
    std::vector<engine::GameObject*> pieces;
    // The pieces and their heights are noted before the shot, because the collapse moves them.
    for (const auto& p : cannon.breakList) pieces.push_back(p.get());
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<float> startHeights;
    for (auto* p : pieces) startHeights.push_back(p->transform().position().y);
    MessageCounter deaths(SendType::EnemyDeath);
    // One hit of 35 equals the cannon's full hit points. The checks that follow run before any
    // frame, so the collapse is set up within the message itself.
    game::Send::SendMsg(SendType::PlayerATK, {&c.BodyTR->gameObject(), 35});
    EXPECT_EQ(c.State, RoleState::Die);
    EXPECT_EQ(deaths.times.size(), 1u);
    EXPECT_FALSE(cannon.weaponRB->isKinematic());
    EXPECT_FALSE(cannon.boneDynamics->enabled());
    for (auto* p : pieces) EXPECT_TRUE(p->GetComponent<engine::Rigidbody>());
    Run(0.9f);
    EXPECT_EQ(Smokes(), 0);
    bool fell = false;
    // One piece dropping more than 0.2 units is enough, since some may start close to the floor.
    for (size_t i = 0; i < pieces.size(); ++i) fell = fell || pieces[i]->transform().position().y < startHeights[i] - 0.2f;
    EXPECT_TRUE(fell) << "it collapses";
    for (auto* p : pieces) EXPECT_GT(p->transform().position().y, -0.5f) << "the pieces land on the floor";
    // This passes the one second mark, 0.9 plus 0.2, so the smoke that was still absent above must
    // now be there.
    Run(0.2f);
    EXPECT_EQ(Smokes(), 4) << "one at each piece and one over the barrel";
    EXPECT_EQ(c.State, RoleState::None);
}

TEST_F(EnemyVariantsTest, TheBossHasFourHundredHitPointsStrikesWithBothArmsEveryPointEightSeconds) {
    game::EnemyItemView& b = AddEnemy({0, 0, 2.0f}, EnemyWeaponType::DoubleAxe);
    StillFighter({0, 0, 0});
    EXPECT_EQ(b.Blood(), 400);
    EXPECT_EQ(b.skinMR->material()->color, game::ToolMgr::HexToColor("8D45F8FF"));
    EXPECT_FALSE(b.ItemGO->GetComponent<game::WeaponProxy>());
    std::vector<float> right, left;
    // The callback fires for either arm, so the list holds the starts of both despite its name.
    b.controller->punchStartCallBack.Add(this, [&] { right.push_back(engine::Time::time()); });
    Run(3.5f);
    EXPECT_EQ(b.State, RoleState::ATK);
    // Both arms start in the same frame: every beat reports two punch starts at one time.
    ASSERT_GE(right.size(), 6u);
    // The loop below reads the list in pairs, so an odd count would run past the end.
    ASSERT_EQ(right.size() % 2, 0u);
    std::vector<float> beats;
    // Each pair becomes one beat: starts at 1.0, 1.0, 1.8, 1.8 give beats at 1.0 and 1.8, a gap of
    // 0.8.
    for (size_t i = 0; i < right.size(); i += 2) {
        EXPECT_FLOAT_EQ(right[i], right[i + 1]);
        beats.push_back(right[i]);
    }
    ExpectBeat(beats, 0.8f);
}

TEST_F(EnemyVariantsTest, TheBossAxesStrikeThroughTheirSensorsOnlyDuringAPunch) {
    game::EnemyItemView& b = AddEnemy({0, 0, 6}, EnemyWeaponType::DoubleAxe);
    game::PlayerItemView& f = StillFighter({0, 0, 0}, false);
    // Gives the boss time to take up its target and leave Idle, the state in which an enemy at
    // zero does not die.
    Run(0.2f);
    auto* proxy = b.ItemGO->GetComponent<game::BossWeaponProxy>();
    ASSERT_TRUE(proxy);
    ASSERT_EQ(proxy->weaponList.size(), 2u);
    MessageCounter hits(SendType::EnemyATK);
    for (const auto& axe : proxy->weaponList) {
        auto* sensor = axe->GetComponent<game::BossCollider>();
        ASSERT_TRUE(sensor);
        // The sensor's event is raised by hand, so the test needs no real contact and the 6 units
        // between the two do not matter.
        sensor->playerEnter.Invoke(f.controller->Head.get());
        EXPECT_TRUE(hits.times.empty()) << "no punch in progress";
    }
    // Both sensors report to the same view, so its one punch flag opens or shuts both axes.
    b.isPunch = true;
    proxy->weaponList[1]->GetComponent<game::BossCollider>()->playerEnter.Invoke(f.controller->Head.get());
    ASSERT_EQ(hits.times.size(), 1u);
    EXPECT_EQ(game::Arg<int>(hits.last, 0), 10);
    // Forty hits of 10 take all 400 hit points, and the last one brings the death.
    for (int i = 0; i < 40; ++i) game::Send::SendMsg(SendType::PlayerATK, {b.controller->Body.get(), 10});
    EXPECT_EQ(b.State, RoleState::Die) << "forty punches of ten";
}

}  // namespace
}  // namespace enemy_test
