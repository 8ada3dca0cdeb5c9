// Gunmen and crossbowmen from the shipped template against the fighter, and the fighter's own
// held gun: the raised aiming arm, the once-a-second shot from every muzzle in reach, the
// stationary shooter that fires from the first stroke on, and the fighter's aim-fire-lower beat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::BulletType;
using game::EnemyWeaponType;
using game::RoleState;
using game::SendType;

using RangedEnemyTest = RangedEnemyWorld;

// One ranged weapon with the bullet type its shots must carry; the name becomes the suffix of the
// test's name.
struct ShooterCase {
    const char* name;
    EnemyWeaponType weapon;
    BulletType bullet;
};

class EnemyShooter : public RangedEnemyTest, public testing::WithParamInterface<ShooterCase> {};

// The shooter stands 6 away, inside its reach of 8, and the fighter is held still and harmless, so
// the shooter can keep its one-second beat undisturbed for 4.5 s.
TEST_P(EnemyShooter, InReachItHoldsItsArmOutAndFiresOnceASecondFromItsMuzzle) {
    const ShooterCase& c = GetParam();
    game::EnemyItemView& e = AddEnemy({0, 0, 6}, c.weapon);
    EXPECT_EQ(e.radius, 8);
    game::PlayerItemView& f = StillFighter({0, 0, 0});
    MessageCounter shots(SendType::TryCreateBullet);
    MessageCounter hits(SendType::EnemyATK);
    Run(4.5f);
    EXPECT_EQ(e.State, RoleState::ATK);
    ASSERT_GE(shots.times.size(), 4u);
    // The slack of 0.021 s is just over one physics step of 0.02 s, as a shot can slip by a step.
    for (size_t i = 1; i < shots.times.size(); ++i) EXPECT_NEAR(shots.times[i] - shots.times[i - 1], 1.0f, 0.021f);
    // A shot's message carries the bullet type, the direction, the muzzle and the shooter, in that
    // order.
    const game::Args& shot = shots.posts.back();
    EXPECT_EQ(game::Arg<BulletType>(shot, 0), c.bullet);
    engine::Transform* muzzle = game::Arg<engine::Transform*>(shot, 2);
    ASSERT_TRUE(muzzle);
    EXPECT_NE(muzzle->gameObject().name().find("BulletPos"), std::string::npos);
    EXPECT_EQ(game::Arg<game::EnemyItemView*>(shot, 3), &e);
    Vec3 dir = game::Arg<Vec3>(shot, 1);
    EXPECT_NEAR(engine::math::Magnitude(dir), 1.0f, 1e-4f);
    // The shooter is at z = 6 and the fighter at z = 0, so a shot toward the fighter has a
    // negative z; the loose bound leaves room for an aim that is not exact.
    EXPECT_LT(dir.z, -0.5f) << "toward the fighter";
    EXPECT_FALSE(game::BulletMgr::Instance().bulletList.empty());
    EXPECT_GE(hits.count, 1) << "its shots reach the fighter";
    // Each EnemyATK message costs the fighter 10 of its 200 blood, so three hits would leave 170.
    EXPECT_EQ(f.Blood(), 200 - 10 * hits.count);
}

// Runs the same checks for the gun and the crossbow, each named after its weapon in the test
// output.
INSTANTIATE_TEST_SUITE_P(Ranged, EnemyShooter,
                         testing::Values(ShooterCase{"Gun", EnemyWeaponType::Gun, BulletType::Gun},
                                         ShooterCase{"CrossBow", EnemyWeaponType::CrossBow, BulletType::Arrow}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both stand about 14.6 from the fighter, well beyond the reach of 8, so what sets them apart is
// whether they may move.
TEST_F(RangedEnemyTest, OutOfReachAGunmanWalksAndAStationaryOneFiresFromTheFirstStrokeOn) {
    game::EnemyItemView& walker = AddEnemy({-4, 0, 14}, EnemyWeaponType::Gun);
    game::EnemyItemView& post = AddEnemy({4, 0, 14}, EnemyWeaponType::CrossBow, false);
    game::PlayerItemView& f = StillFighter({0, 0, 0}, false);
    MessageCounter shots(SendType::TryCreateBullet);
    Run(2);
    EXPECT_TRUE(shots.times.empty()) << "nothing before the first stroke";
    // Stands in for the player's first stroke, which both enemies wait for.
    mgr().IsPlayerMove = true;
    Vec3 start = BodyOf(walker);
    // At one shot a second, 3.05 s holds three shots, with a little over for the step that brings
    // the third.
    Run(3.05f);
    int fromPost = 0, fromWalker = 0;
    // The sender in the message picks the counter to raise; a shot not sent by the stationary one
    // counts as the walker's.
    for (const auto& s : shots.posts) (game::Arg<game::EnemyItemView*>(s, 3) == &post ? fromPost : fromWalker)++;
    EXPECT_EQ(fromPost, 3) << "a stationary shooter fires whatever the distance";
    EXPECT_EQ(fromWalker, 0);
    EXPECT_GT(engine::math::Distance(BodyOf(walker), start), 0.8f);
    EXPECT_EQ(post.State, RoleState::ATK);
    (void)f;
}

// Placed 1.3 away, the gunman is inside the gun's reach of 8 but beyond the reach of 1 it is left
// with once the gun is gone.
TEST_F(RangedEnemyTest, AGunmanWhoseGunIsTornAwayPunchesAtReachOneAndDealsNothing) {
    game::EnemyItemView& e = AddEnemy({0, 0, 1.3f}, EnemyWeaponType::Gun);
    StillFighter({0, 0, 0});
    Run(0.5f);
    e.colliderProxy->Break();
    // The holder's joint break raises BreakWeapon; tearing it off by hand does the same.
    e.OnBreakWeapon();
    EXPECT_EQ(e.radius, 1);
    // The counters start after the break, so shots fired during the first half second are left
    // out.
    MessageCounter shots(SendType::TryCreateBullet);
    MessageCounter hits(SendType::EnemyATK);
    std::vector<float> punches;
    e.controller->punchStartCallBack.Add(this, [&] { punches.push_back(engine::Time::time()); });
    Run(3.2f);
    EXPECT_TRUE(shots.times.empty());
    EXPECT_GE(punches.size(), 2u);
    EXPECT_EQ(hits.count, 0) << "its weapon type is still ranged";
}

// The fighter with a gun in hand: the right arm rises every 1.25 s, the shot follows 0.35 s
// later from every muzzle, the arm comes down 0.5 s after that.
class HeldGunTest : public RangedEnemyTest {
protected:
    // Arms the fighter after the player has started to play and puts it in the Move state, from
    // which the gun's beat is timed.
    game::PlayerItemView& ArmedFighter(EnemyWeaponType weapon) {
        game::PlayerItemView& f = AddTargetedFighter({0, 0, 0});
        f.SetWeapon(weapon);
        f.State = RoleState::Move;
        return f;
    }
};

// The beat puts the shots at about 1.6, 2.85 and 4.1 s, so 4.8 s holds three; a fourth would come
// at 5.35 s.
TEST_F(HeldGunTest, TheFightersGunRisesTurnsFiresAndLowersEveryOneAndAQuarterSeconds) {
    game::EnemyItemView& e = AddEnemy({6, 0, 6}, EnemyWeaponType::BaseBall, false);
    game::PlayerItemView& f = ArmedFighter(EnemyWeaponType::Gun);
    f.SetTarget(e.BodyTR.get());
    MessageCounter shots(SendType::TryCreatePlayerBullet);
    std::vector<float> raises;
    std::vector<float> lowers;
    f.controller->punchStartCallBack.Add(this, [&] { raises.push_back(engine::Time::time()); });
    float t0 = engine::Time::time();
    Run(4.8f);
    ASSERT_EQ(shots.times.size(), 3u);
    // The beat is counted in whole frames: a few frames' slack per interval.
    EXPECT_NEAR(shots.times[0] - t0, 1.25f + 0.35f, 0.06f);
    for (size_t i = 1; i < shots.times.size(); ++i) EXPECT_NEAR(shots.times[i] - shots.times[i - 1], 1.25f, 0.05f);
    const game::Args& shot = shots.posts.back();
    EXPECT_EQ(game::Arg<BulletType>(shot, 0), BulletType::Gun);
    EXPECT_EQ(game::Arg<game::PlayerItemView*>(shot, 3), &f);
    Vec3 dir = game::Arg<Vec3>(shot, 1);
    // The target lies at 45 degrees, where a unit direction has x of about 0.71; a fighter still
    // facing straight ahead would fire with x near 0.
    EXPECT_GT(dir.x, 0.3f) << "the body turned toward its target before firing";
    EXPECT_FALSE(game::BulletMgr::Instance().bulletPlayerList.empty());
    // The third arm comes down at about 4.6 s and the next rises at 5.0 s, so the run ends in the
    // pause between them.
    EXPECT_FALSE(f.CoDown.Running()) << "the arm is down between shots";
}

TEST_F(HeldGunTest, AWeaponTornAwayMidAimStopsTheRoutineWithNoBullet) {
    game::PlayerItemView& f = ArmedFighter(EnemyWeaponType::CrossBow);
    MessageCounter shots(SendType::TryCreatePlayerBullet);
    // The arm rises at 1.25 s and the shot is due at 1.6 s, so 1.35 s falls between the two.
    Run(1.25f + 0.1f);
    ASSERT_TRUE(f.CoDown.Running()) << "mid-aim";
    f.colliderProxy->Break();
    // No frame has run since the break, so the routine must be stopped by the break itself and not
    // by a later update.
    EXPECT_FALSE(f.CoDown.Running());
    EXPECT_EQ(f.weaponType, EnemyWeaponType::None);
    // Long enough to pass the cancelled shot's time, 1.6 s, and that of the following beat, 2.85
    // s, so a routine that started again would show up too.
    Run(2.0f);
    EXPECT_TRUE(shots.times.empty());
    // Cutting the aim short must still leave this box at its plain scale.
    EXPECT_NEAR(f.boxsList[1]->transform().localScale().x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace enemy_test
