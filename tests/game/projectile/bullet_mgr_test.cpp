// The bullet manager with the shipped "Bullet" templates in the player's small world: reuse of
// idle bullets, the launch force of each shooter, the stationary crossbowman's homing arrow,
// what each kind of bullet does on a hit, lifetimes and the restart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/enemy/enemy_item_view.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/projectile/bullet_mgr.h"
#include "game/player/player_world.h"
#include "game/projectile/bullet_driver.h"

namespace bullet_test {
namespace {

using engine::Vec3;
using game::BulletType;
using game::EnemyWeaponType;
using game::ItemState;
using game::SendType;
using player_test::MessageCounter;

// Builds the small player world, adds a loop object that updates the bullet manager each frame,
// and then plays battle situations against the shared manager instance. A test makes muzzle and
// target nodes and a bodiless shooter, posts a shot as a message, advances frames and reads the
// result from the manager's three lists: enemy, player and trap bullets. Hits are watched as
// messages through a MessageCounter, so a counter has to exist before the contact it should count.
// Some tests skip physics and hand a bullet its contact directly.
class BulletMgrTest : public player_test::PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // The driver passes its Update on to the manager only while the battle state is Game, so
        // bullet ageing through it depends on the world being in a battle.
        scene().CreateObject("BulletLoop")->AddComponent<BulletDriver>();
        // Done before any test body runs, because Fire reaches the manager only through Send
        // messages.
        bullets().InitMsg();
    }

    static game::BulletMgr& bullets() { return game::BulletMgr::Instance(); }

    // A node at `at` looking along `forward`: a muzzle, or a target.
    engine::Transform& Node(Vec3 at, Vec3 forward = {0, 0, 1}) {
        // The counter gives each node its own name, so several muzzles and targets in one test
        // stay distinct.
        engine::GameObject* go = scene().CreateObject("Node_" + std::to_string(nodes_++));
        go->transform().SetPosition(at);
        // The direction is normalized here, so callers may pass any length except zero.
        go->transform().SetRotation(engine::math::LookRotation(engine::math::Normalized(forward)));
        return go->transform();
    }

    // A shooter without a body: the fields a bullet reads when it is fired.
    game::EnemyItemView& Shooter(EnemyWeaponType weapon, engine::Transform* target, bool canMove = true,
                                 int damage = 10) {
        // Held by unique_ptr so the returned reference stays valid when the vector grows: a later
        // Shooter call moves the pointers, not the views that earlier messages pointed to.
        shooters_.push_back(std::make_unique<game::EnemyItemView>());
        game::EnemyItemView& e = *shooters_.back();
        e.weaponType = weapon;
        e.TargetTR = target;
        e.SetMove(canMove);
        e.Damage = damage;
        return e;
    }

    // The message carries its values by position: type, direction, muzzle, shooter. The typed
    // parameters also fix the type each value is stored under, so a null muzzle still travels as a
    // Transform pointer.
    static void Fire(BulletType type, Vec3 dir, engine::Transform* muzzle, game::EnemyItemView* enemy) {
        game::Send::SendMsg(SendType::TryCreateBullet, {type, dir, muzzle, enemy});
    }

    // Covers the enemy list only; player and trap bullets live in lists of their own. The order is
    // list order, and a reused bullet keeps its old slot, so the last entry need not be the latest
    // shot.
    static std::vector<game::BulletItemView*> Flying() {
        std::vector<game::BulletItemView*> out;
        for (auto& v : bullets().bulletList) {
            if (v->State == ItemState::Use) out.push_back(v.get());
        }
        return out;
    }

    // The velocity a force of `force` newtons over one physics step gives a body of this mass.
    static Vec3 PushVelocity(Vec3 force, float mass) { return force * engine::Time::fixedDeltaTime() / mass; }

    // Runs frames until a hit was posted or `limit` seconds passed.
    bool RunUntilHit(const MessageCounter& hits, float limit) {
        // The count is checked before each frame, so a hit that is already posted runs no frame at
        // all, and a hit in the last frame still counts through the return value.
        for (float t = 0; t < limit && hits.count == 0; t += player_test::kDt) Frames(1);
        return hits.count > 0;
    }

    std::vector<std::unique_ptr<game::EnemyItemView>> shooters_;
    int nodes_ = 0;
};

// Reuse is decided by type and state together: a flying bullet is not taken, nor is a bullet of
// another type. On the timeline the first shot leaves at 0 s and the second at 1.0 s; at 2.2 s the
// first is past its 2 s while the second is only 1.2 s old.
TEST_F(BulletMgrTest, TwoShotsInFlightAreTwoBulletsAndAThirdAfterTheFirstExpiredReusesIt) {
    engine::Transform& target = Node({0, 1, 30});
    game::EnemyItemView& gunman = Shooter(EnemyWeaponType::Gun, &target);
    engine::Transform& muzzle = Node({0, 5, 0});
    Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    ASSERT_EQ(bullets().bulletList.size(), 1u);
    game::BulletItemView* first = bullets().bulletList[0].get();
    Run(1.0f);
    Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    ASSERT_EQ(bullets().bulletList.size(), 2u) << "the first is still flying";
    game::BulletItemView* second = bullets().bulletList[1].get();
    EXPECT_NE(first->ItemGO(), second->ItemGO());
    Fire(BulletType::Arrow, {0, 0, 1}, &muzzle, &gunman);
    EXPECT_EQ(bullets().bulletList.size(), 3u) << "an arrow never reuses a gun bullet";

    Run(1.2f);  // the first has flown its 2 s, the second has not
    EXPECT_EQ(first->State, ItemState::None);
    EXPECT_FALSE(first->ItemGO()->activeSelf());
    // An idle bullet is expected to be kinematic as well as hidden, so forces and gravity no
    // longer move it while it waits for reuse.
    EXPECT_TRUE(first->rb->isKinematic());
    EXPECT_EQ(second->State, ItemState::Use);
    Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    // The size stays at 3 because the shot went into the expired slot; a fourth entry would mean
    // the idle bullet was passed over.
    EXPECT_EQ(bullets().bulletList.size(), 3u);
    EXPECT_EQ(first->State, ItemState::Use) << "the idle one is taken again";
    EXPECT_TRUE(first->ItemGO()->activeSelf());
    // No frame has run since the shot, so the reused bullet must already sit at the muzzle and not
    // where its last flight ended.
    EXPECT_LT(engine::math::Distance(first->Trans()->position(), muzzle.position()), 0.01f);
}

struct LaunchCase {
    const char* name;
    EnemyWeaponType weapon;
    BulletType type;
    float distance;  // from the target to the muzzle
    float strength;  // the push at 17 units
    bool alongGiven;  // the given direction (else the muzzle's forward)
};

class EnemyLaunch : public BulletMgrTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(EnemyLaunch, ThePushGrowsWithTheDistanceToTheTarget) {
    const LaunchCase& c = GetParam();
    // High above the floor and aimed level, so nothing but gravity acts in the first step.
    engine::Transform& muzzle = Node({0, 20, 0}, {1, 0, 0});
    // Three directions are kept apart on purpose: the muzzle looks along x, the target lies along
    // z, and the given direction tilts up between y and z. A launch along the wrong one therefore
    // fails the axis check.
    engine::Transform& target = Node({0, 20, c.distance});
    game::EnemyItemView& shooter = Shooter(c.weapon, &target);
    Vec3 given = engine::math::Normalized(Vec3(0, 0.6f, 0.8f));
    Fire(c.type, given, &muzzle, &shooter);
    ASSERT_EQ(Flying().size(), 1u);
    game::BulletItemView& b = *Flying()[0];
    Frames(2);  // one physics step has pushed it
    Vec3 axis = c.alongGiven ? given : Vec3(1, 0, 0);
    // The force is linear in distance with 17 units as the reference. Gun17 gives 17 / 17 * 800 =
    // 800, Gun34 gives 34 / 17 * 800 = 1600, and the crossbow at 17 units gives its full 2000.
    Vec3 expected = PushVelocity(axis * (c.distance / 17 * c.strength), b.rb->mass());
    Vec3 v = b.rb->velocity();
    // Taking the push's own upward share out leaves only what gravity added. The horizontal part
    // is compared separately, because gravity does not touch it.
    v.y -= expected.y;
    EXPECT_NEAR(engine::math::Magnitude(Vec3(v.x, 0, v.z)), engine::math::Magnitude(Vec3(expected.x, 0, expected.z)),
                0.03f * engine::math::Magnitude(expected));
    EXPECT_NEAR(v.y, 0, 0.6f) << "only gravity's pull besides the push";
    // The magnitudes above would also accept a push the opposite way along the ground; this bounds
    // the direction to about 14 degrees around the expected axis.
    EXPECT_GT(glm::dot(engine::math::Normalized(b.rb->velocity()), axis), 0.97f);
}

// The crossbow is the one row that leaves along the muzzle's forward; gun and cannon use the
// direction in the message. Its shooter can move, which keeps it off the homing path. The names
// become test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Shooters, EnemyLaunch,
                         testing::Values(LaunchCase{"Gun17", EnemyWeaponType::Gun, BulletType::Gun, 17, 800, true},
                                         LaunchCase{"Gun34", EnemyWeaponType::Gun, BulletType::Gun, 34, 800, true},
                                         LaunchCase{"WalkingCrossBow", EnemyWeaponType::CrossBow, BulletType::Arrow,
                                                    17, 2000, false},
                                         LaunchCase{"Cannon", EnemyWeaponType::Cannon, BulletType::Cannon, 17, 800,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The distance unit meant here is the 17 units of the launch formula: with no target the factor is
// 1, so the gun pushes with its plain 800.
TEST_F(BulletMgrTest, AShooterWithoutATargetFiresAsIfItStoodOneDistanceUnitAway) {
    engine::Transform& muzzle = Node({0, 20, 0});
    game::EnemyItemView& gunman = Shooter(EnemyWeaponType::Gun, nullptr);
    Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    game::BulletItemView& b = *Flying().at(0);
    Frames(2);
    EXPECT_NEAR(b.rb->velocity().z, PushVelocity({0, 0, 800}, b.rb->mass()).z, 1.0f);
}

TEST_F(BulletMgrTest, AStationaryCrossbowmansArrowHomesOnTheTargetWithAWholeOffsetInHalfASecond) {
    // A fixed seed makes the random offsets of the four shots the same on every run.
    engine::Random::Seed(7);
    for (int shot = 0; shot < 4; ++shot) {
        engine::Transform& target = Node({3, 1.5f, 9});
        engine::Transform& muzzle = Node({0, 1.5f, 0}, {-1, 0, 0});
        // The false for canMove selects the homing shot. The muzzle looks along -x and the given
        // direction is +x, while the target lies mostly along z, so progress in z can come from
        // neither of them.
        game::EnemyItemView& archer = Shooter(EnemyWeaponType::CrossBow, &target, false);
        Fire(BulletType::Arrow, {1, 0, 0}, &muzzle, &archer);
        game::BulletItemView& b = *bullets().bulletList.back();
        // Half of the 0.5 s flight. The bound of 2 on the way to z = 9 is loose, so it does not
        // depend on how the tween spreads its speed.
        Run(0.25f);
        EXPECT_TRUE(b.rb->isKinematic()) << "the tween moves it, not physics";
        Vec3 mid = b.Trans()->position();
        EXPECT_GT(mid.z, 2.0f) << "on its way";
        Run(0.25f);
        Vec3 off = b.Trans()->position() - target.position();
        // Each axis is offset on its own by a whole number from -2 to 1, for example (1, -2, 0).
        // The bullet therefore ends near the target and not necessarily on it.
        for (float axis : {off.x, off.y, off.z}) {
            EXPECT_NEAR(axis, std::round(axis), 0.05f) << "a whole offset";
            EXPECT_GE(std::round(axis), -2);
            EXPECT_LE(std::round(axis), 1);
        }
        // Compares the arrow's forward with the line from the muzzle to where it is now, allowing
        // about 8 degrees.
        EXPECT_GT(glm::dot(b.Trans()->forward(), engine::math::Normalized(b.Trans()->position() - muzzle.position())),
                  0.99f)
            << "it flies point first";
        // Takes the flight to 0.6 s, past the end of the tween, after which the body must be
        // handed back to physics.
        Run(0.1f);
        EXPECT_FALSE(b.rb->isKinematic()) << "arrived, it flies on";
        // Ends this shot before the next one, so the loop does not carry a flying arrow from one
        // round into another.
        b.ClearData();
    }
}

TEST_F(BulletMgrTest, ACannonballThatHitsTheFloorShowsItsEffectAndVanishes) {
    engine::Transform& muzzle = Node({0, 1.5f, 0}, {0, -1, 0});
    // The target is about 17 units from the muzzle although the shot goes straight down: distance
    // sets only the strength, here close to the full 800, and the message sets the direction.
    engine::Transform& target = Node({0, 1, 17});
    game::EnemyItemView& cannon = Shooter(EnemyWeaponType::Cannon, &target, true, 20);
    MessageCounter hits(SendType::EnemyATK);
    Fire(BulletType::Cannon, {0, -1, 0}, &muzzle, &cannon);
    game::BulletItemView& b = *Flying().at(0);
    Run(0.3f);
    EXPECT_EQ(b.State, ItemState::None);
    EXPECT_FALSE(b.ItemGO()->activeSelf());
    EXPECT_NE(scene().Find("Fx_cannon(Clone)"), nullptr);
    // The floor ends the ball and shows the effect but posts no attack, since only a part of the
    // fighter counts as a hit.
    EXPECT_EQ(hits.count, 0);
}

TEST_F(BulletMgrTest, ACannonballThatHitsTheFighterDealsTheCannonsDamageOnceAndFliesOn) {
    game::PlayerItemView& fighter = AddFighter({0, 0, 6});
    fighter.Damage = 0;
    // Lets the fighter come to rest first, because the aim below is taken from its body's position
    // at that moment.
    Run(0.5f);
    // At roughly 1.7 units the push is only about a tenth of its strength, 1.7 / 17 * 800 = 80,
    // which is why the ball is slow enough to drop noticeably.
    engine::Transform& muzzle = Node({0, 1.3f, 4.3f}, {0, 0, 1});  // close: the ball drops as it flies
    game::EnemyItemView& cannon = Shooter(EnemyWeaponType::Cannon, fighter.BodyTR.get(), true, 20);
    MessageCounter hits(SendType::EnemyATK);
    Fire(BulletType::Cannon, engine::math::Normalized(fighter.BodyTR->position() - muzzle.position()), &muzzle, &cannon);
    game::BulletItemView& b = *Flying().at(0);
    ASSERT_TRUE(RunUntilHit(hits, 1.0f));
    EXPECT_EQ(game::Arg<int>(hits.last, 0), 20);
    EXPECT_EQ(b.State, ItemState::Use) << "it flies on";
    EXPECT_TRUE(b.isHit);
    EXPECT_NE(scene().Find("Fx_cannon(Clone)"), nullptr);
    // The ball stays in use after the hit and may touch further parts of the ragdoll; isHit has to
    // keep those contacts from posting again.
    Run(0.3f);
    EXPECT_EQ(hits.count, 1) << "one hit per bullet";
}

// Only the fighter's own parts count; a grabbable body of anyone else is an obstacle.
struct StruckCase {
    const char* name;
    BulletType type;
    bool fighterPart;
    int hits;
    // A gun bullet stays in use in both rows, while a cannonball is ended by a body that is not
    // the fighter's, just as it is by the floor.
    bool flyingAfter;
};

class EnemyBulletStrikes : public BulletMgrTest, public testing::WithParamInterface<StruckCase> {};

TEST_P(EnemyBulletStrikes, OnlyTheFightersOwnPartsCount) {
    const StruckCase& c = GetParam();
    game::PlayerItemView& fighter = AddFighter({0, 0, 0});
    // Another enemy's part: a grabbable body off the fighter.
    engine::GameObject* other = scene().CreateObject("EnemyPart");
    // The tag matches what a fighter's bullet looks for, so the test shows that for an enemy's
    // bullet the tag alone is not enough.
    other->SetTag("CanBeGrabbed");
    other->SetLayer(engine::Layers::NameToLayer("Enemy"));
    engine::GameObject* struck = c.fighterPart ? fighter.controller->Parts()[3].get() : other;
    // Twenty units above the fighter, and no frame is run, so the handmade contact below is the
    // only one the bullet gets.
    engine::Transform& muzzle = Node({0, 20, 0});
    game::EnemyItemView& shooter = Shooter(c.type == BulletType::Cannon ? EnemyWeaponType::Cannon : EnemyWeaponType::Gun,
                                           fighter.BodyTR.get(), true, 10);
    MessageCounter hits(SendType::EnemyATK);
    Fire(c.type, {0, 0, 1}, &muzzle, &shooter);
    game::BulletItemView& b = *Flying().at(0);
    engine::Collision contact;
    contact.gameObject = struck;
    contact.transform = &struck->transform();
    b.OnColliderEnter(contact);
    EXPECT_EQ(hits.count, c.hits);
    EXPECT_EQ(b.State == ItemState::Use, c.flyingAfter);
}

INSTANTIATE_TEST_SUITE_P(Bodies, EnemyBulletStrikes,
                         testing::Values(StruckCase{"GunOnFighter", BulletType::Gun, true, 1, true},
                                         StruckCase{"GunOnAnotherEnemy", BulletType::Gun, false, 0, true},
                                         StruckCase{"CannonOnFighter", BulletType::Cannon, true, 1, true},
                                         StruckCase{"CannonOnAnotherEnemy", BulletType::Cannon, false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlayerLaunchCase {
    const char* name;
    EnemyWeaponType weapon;
    BulletType type;
    // Also decides whether a target is set at all; without one the factor is 1, as if the target
    // stood 20 units away.
    float targetDistance;  // 0: no target
    float force;
};

class PlayerLaunch : public BulletMgrTest, public testing::WithParamInterface<PlayerLaunchCase> {};

TEST_P(PlayerLaunch, ThePushIsStrengthTimesTheTargetsDistanceOverTwenty) {
    const PlayerLaunchCase& c = GetParam();
    game::PlayerItemView player;  // a view without a body: its body node and target only
    // Body and muzzle share one position, so the expected force is the same whichever of the two
    // the distance is measured from.
    engine::Transform& body = Node({0, 20, 0});
    player.BodyTR = &body;
    if (c.targetDistance > 0) player.TargetTR = &Node({c.targetDistance, 20, 0});
    player.weaponType = c.weapon;
    engine::Transform& muzzle = Node({0, 20, 0}, {0, 0, 1});
    game::Send::SendMsg(SendType::TryCreatePlayerBullet, {c.type, Vec3(1, 0, 0), &muzzle, &player});
    ASSERT_EQ(bullets().bulletPlayerList.size(), 1u);
    game::BulletPlayerItemView& b = *bullets().bulletPlayerList[0];
    Frames(2);
    // As with the enemies, the gun follows the given direction and the crossbow the muzzle's
    // forward; x and z are used so the two cannot be confused.
    Vec3 axis = c.weapon == EnemyWeaponType::Gun ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    Vec3 v = b.rb->velocity();
    float expected = engine::math::Magnitude(PushVelocity(axis * c.force, b.rb->mass()));
    // Projecting on a horizontal axis drops gravity's share, so only the push is compared.
    EXPECT_NEAR(glm::dot(v, axis), expected, 0.03f * expected);
    // Cleared while the player view still exists: it is a local of this body and is gone before
    // the fixture is torn down.
    b.ClearData();
}

// The rows follow strength * distance / 20: 600 with no target, 600 * 40 / 20 = 1200 for the gun,
// and 2000 * 10 / 20 = 1000 for the crossbow.
INSTANTIATE_TEST_SUITE_P(Fighter, PlayerLaunch,
                         testing::Values(PlayerLaunchCase{"GunNoTarget", EnemyWeaponType::Gun, BulletType::Gun, 0, 600},
                                         PlayerLaunchCase{"Gun40", EnemyWeaponType::Gun, BulletType::Gun, 40, 1200},
                                         PlayerLaunchCase{"CrossBow10", EnemyWeaponType::CrossBow, BulletType::Arrow,
                                                          10, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletMgrTest, AFighterBulletHitsTheFirstGrabbableBodyOnlyAndATrapBulletLastsAFraction) {
    game::PlayerItemView player;
    player.Damage = 20;
    engine::Transform& muzzle = Node({0, 20, 0});
    player.BodyTR = &muzzle;
    game::BulletPlayerItemView& b = *bullets().CreatePlayerBullet(BulletType::Gun, {0, 0, 1}, muzzle, player);
    MessageCounter playerHits(SendType::PlayerATK);
    engine::GameObject* wall = scene().CreateObject("Wall");
    engine::GameObject* body = scene().CreateObject("Part");
    body->SetTag("CanBeGrabbed");
    engine::Collision contact;
    contact.gameObject = wall;
    // The wall must neither post a hit nor use up the bullet's single one; otherwise the grabbable
    // body that follows would go uncounted.
    b.OnColliderEnter(contact);
    EXPECT_EQ(playerHits.count, 0) << "not grabbable";
    contact.gameObject = body;
    b.OnColliderEnter(contact);
    // The same contact again: the bullet has already hit, so the count stays at 1.
    b.OnColliderEnter(contact);
    ASSERT_EQ(playerHits.count, 1);
    EXPECT_EQ(game::Arg<engine::GameObject*>(playerHits.last, 0), body);
    EXPECT_EQ(game::Arg<int>(playerHits.last, 1), 20);

    MessageCounter trapHits(SendType::PlayerTrapATK);
    game::Send::SendMsg(SendType::CreateTrapCannonBullet, {BulletType::Cannon, &muzzle, 2000});
    ASSERT_EQ(bullets().bulletTrapList.size(), 1u);
    game::BulletTrapItemView& trap = *bullets().bulletTrapList[0];
    trap.OnColliderEnter(contact);
    ASSERT_EQ(trapHits.count, 1);
    // The trap message holds the damage at index 2 and the force factor at index 3, unlike the
    // fighter's message, whose damage is at index 1.
    EXPECT_EQ(game::Arg<int>(trapHits.last, 2), 2000);
    EXPECT_FLOAT_EQ(game::Arg<float>(trapHits.last, 3), 6.5f);
    // The two checks bracket the 0.65 s lifetime at 0.6 s and 0.7 s. The bullet has already hit by
    // then, so the first also shows that a hit does not end it early.
    Run(0.6f);
    EXPECT_EQ(trap.State, ItemState::Use);
    Run(0.1f);
    EXPECT_EQ(trap.State, ItemState::None) << "0.65 s, hit or not";
}

TEST_F(BulletMgrTest, AfterARestartNoBulletIsSeenAndAllAreReusable) {
    engine::Transform& muzzle = Node({0, 20, 0});
    engine::Transform& target = Node({0, 20, 10});
    game::EnemyItemView& gunman = Shooter(EnemyWeaponType::Gun, &target);
    game::PlayerItemView player;
    player.BodyTR = &muzzle;
    player.weaponType = EnemyWeaponType::Gun;
    // Fired with no frame between them, so none is idle when the next is requested and the list
    // grows to three.
    for (int i = 0; i < 3; ++i) Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    game::Send::SendMsg(SendType::TryCreatePlayerBullet, {BulletType::Gun, Vec3(0, 0, 1), &muzzle, &player});
    game::Send::SendMsg(SendType::CreateTrapCannonBullet, {BulletType::Cannon, &muzzle, 5});
    // Shorter than the 2 s of a gun bullet and the 0.65 s of a trap bullet, so it is the restart
    // and not age that puts them to rest.
    Run(0.2f);
    game::Send::SendMsg(SendType::RestartGame);
    // Generic because the three lists hold different item types that share State and ItemGO.
    auto hidden = [](const auto& list) {
        for (const auto& v : list) {
            EXPECT_EQ(v->State, ItemState::None);
            EXPECT_FALSE(v->ItemGO()->activeSelf());
        }
    };
    hidden(bullets().bulletList);
    hidden(bullets().bulletPlayerList);
    hidden(bullets().bulletTrapList);
    for (int i = 0; i < 3; ++i) Fire(BulletType::Gun, {0, 0, 1}, &muzzle, &gunman);
    EXPECT_EQ(bullets().bulletList.size(), 3u) << "all three are taken again";
}

TEST_F(BulletMgrTest, ARequestWithoutAMuzzleIsIgnored) {
    game::EnemyItemView& gunman = Shooter(EnemyWeaponType::Gun, nullptr);
    Fire(BulletType::Gun, {0, 0, 1}, nullptr, &gunman);
    game::PlayerItemView player;
    // The cast keeps the stored type a Transform pointer; a bare nullptr would be stored under its
    // own type, which a reader expecting a Transform pointer could not take out.
    game::Send::SendMsg(SendType::TryCreatePlayerBullet,
                        {BulletType::Gun, Vec3(0, 0, 1), static_cast<engine::Transform*>(nullptr), &player});
    // Empty lists, not merely idle entries: the request is dropped before a bullet is created.
    EXPECT_TRUE(bullets().bulletList.empty());
    EXPECT_TRUE(bullets().bulletPlayerList.empty());
}

}  // namespace
}  // namespace bullet_test
