// A brawl torn down with Singletons::ResetAll and built again in the same process plays out as
// it did the first time, step for step: nothing the first one left behind reaches the second.
// The fighter picks a fist at random for every punch and a stationary crossbowman aims at
// random, so the generator's stream is part of what has to start over.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::EnemyWeaponType;
using game::SendType;

// Every Bullet body's pose after each frame, folded into one number per frame (FNV-1a over the
// floats' bits: a deterministic run repeats them exactly).
uint64_t PoseHash(btDiscreteDynamicsWorld& world) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
    };
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btTransform& t = world.getCollisionObjectArray()[i]->getWorldTransform();
        for (int k = 0; k < 3; ++k) mix(static_cast<float>(t.getOrigin()[k]));
        const btQuaternion q = t.getRotation();
        for (int k = 0; k < 4; ++k) mix(static_cast<float>(q[k]));
    }
    return h;
}

struct Outcome {
    std::vector<uint64_t> poses;  // one per frame
    int punches = 0;
    int shots = 0;
    int fighterBlood = 0;
};

class RebuiltBrawlTest : public RangedEnemyWorld {
protected:
    // The fighter between a batter and a plunger man, with a gunman and a crossbowman who stays
    // put further off.
    Outcome Brawl(float seconds) {
        AddEnemy({0, 0, 1.6f}, EnemyWeaponType::BaseBall);
        AddEnemy({-1.4f, 0, -1.0f}, EnemyWeaponType::Plunger, true, 55);
        AddEnemy({3, 0, 3}, EnemyWeaponType::Gun, true, 225);
        AddEnemy({-5, 0, 4}, EnemyWeaponType::CrossBow, false, 130);
        game::PlayerItemView& fighter = AddTargetedFighter({0, 0, 0});
        mgr().GetATKTarget();  // and it walks at the nearest
        Outcome out;
        punches_ = 0;
        fighter.controller->punchStartCallBack.Add(this, [this] { ++punches_; });
        MessageCounter shots(SendType::TryCreateBullet);
        btDiscreteDynamicsWorld& world = *engine::Physics::World().NativeWorld();
        for (int f = 0; f < static_cast<int>(std::lround(seconds / player_test::kDt)); ++f) {
            Frames(1);
            out.poses.push_back(PoseHash(world));
        }
        out.punches = punches_;
        out.shots = shots.count;
        out.fighterBlood = fighter.Blood();
        return out;
    }

    // What the test runner does between two tests, then this fixture's world again.
    void Rebuild() {
        EnemyWorld::TearDown();
        loop.reset();
        engine::Singletons::ResetAll();
        engine::Time::Reset();
        SetUp();
    }

private:
    int punches_ = 0;
};

TEST_F(RebuiltBrawlTest, ABrawlBuiltAgainAfterAResetPlaysOutTheSame) {
    constexpr float kSeconds = 4;
    const Outcome first = Brawl(kSeconds);
    ASSERT_GE(first.punches, 2) << "the fighter has to pick its fists";
    ASSERT_GE(first.shots, 2) << "the shooters have to fire";
    Rebuild();
    const Outcome second = Brawl(kSeconds);
    ASSERT_EQ(first.poses.size(), second.poses.size());
    size_t frame = 0;
    while (frame < first.poses.size() && first.poses[frame] == second.poses[frame]) ++frame;
    EXPECT_EQ(frame, first.poses.size()) << "the bodies part ways at frame " << frame;
    EXPECT_EQ(first.punches, second.punches);
    EXPECT_EQ(first.shots, second.shots);
    EXPECT_EQ(first.fighterBlood, second.fighterBlood);
    for (const auto& e : errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace enemy_test
