// A full arena's fight for a minute on the shipped templates: the fighter and six enemies of
// every ragdoll weapon, punching and being punched, with the physics staying sane throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/rigidbody.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::EnemyWeaponType;
using game::RoleState;

class EnemyBrawlTest : public EnemyWorld {};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(EnemyBrawlTest, SixEnemiesAndTheFighterFightForAMinuteWithinBounds) {
    const EnemyWeaponType weapons[] = {EnemyWeaponType::BaseBall, EnemyWeaponType::Plunger, EnemyWeaponType::Gun,
                                       EnemyWeaponType::CrossBow, EnemyWeaponType::Shield,  EnemyWeaponType::BaseBall};
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 1.0472f;  // a ring around the fighter
        AddEnemy({5 * std::sin(a), 0, 5 * std::cos(a)}, weapons[i]);
    }
    game::PlayerItemView& fighter = AddTargetedFighter({0, 0, 0});
    player_test::MessageCounter hits(game::SendType::EnemyATK);
    float fastest = 0;
    int frames = static_cast<int>(std::lround(60 / player_test::kDt));
    for (int f = 0; f < frames; ++f) {
        Frames(1);
        for (engine::Rigidbody* rb : scene().FindObjectsOfType<engine::Rigidbody>()) {
            Vec3 p = rb->transform().position(), v = rb->velocity();
            ASSERT_TRUE(Finite(p) && Finite(v)) << rb->gameObject().name() << " at frame " << f;
            fastest = std::max(fastest, glm::length(v));
        }
        ASSERT_LE(fastest, 300.0f) << "frame " << f;
    }
    EXPECT_GT(hits.count, 0) << "the enemies reached the fighter";
    EXPECT_LT(fighter.Blood(), 200);
    for (const auto& e : errors) ADD_FAILURE() << e;
    RecordProperty("fastest", std::to_string(fastest));
}

}  // namespace
}  // namespace enemy_test
