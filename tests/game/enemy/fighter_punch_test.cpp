// The fighter's punches against enemies from the shipped templates: one every half second in
// reach, and what a landed punch does (full damage through the enemy manager,
// a push that grows with the fighter's speed and is a tenth for the boss, the hit effect).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "enemy_world.h"

namespace enemy_test {
namespace {

using game::EnemyWeaponType;
using game::RoleState;

// The two hit tests pass a report built by Touch straight to the fighter's OnColliderStayEvent, so
// they read the outcome before a physics step can alter the velocities.
class FighterPunchTest : public EnemyWorld {
protected:
    // A hand's contact report with the part's body, at `point`.
    static engine::Collision Touch(engine::GameObject* part, Vec3 point) {
        engine::Collision c;
        c.gameObject = part;
        c.rigidbody = part->GetComponent<engine::Rigidbody>();
        c.contacts.push_back({point, Vec3(0, 0, 1), 0});
        return c;
    }
};

TEST_F(FighterPunchTest, InReachTheFighterPunchesEveryHalfSecond) {
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0}, false);
    engine::GameObject* enemy = scene().CreateObject("EnemyPart");  // something in reach to punch at
    enemy->SetLayer(engine::Layers::NameToLayer("Enemy"));
    enemy->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    // Puts the sphere 1.2 ahead of the body and 1 above it, near enough to keep the fighter in its
    // attack state.
    enemy->transform().SetPosition(BodyOf(f) + Vec3(0, 1, 1.2f));
    std::vector<float> punches;
    f.controller->punchStartCallBack.Add(this, [&] { punches.push_back(engine::Time::time()); });
    Run(0.1f);
    ASSERT_EQ(f.State, RoleState::ATK);
    // Restarts the punch clock where the measurement begins, so punch i is due at 0.5 x (i + 1) s:
    // the first at 0.5 s, the tenth at 5.0 s.
    f.atkTime = 0;
    float from = engine::Time::time();
    // The extra 0.01 s lets in the tenth punch, due at 5.0 s, while an eleventh would come only at
    // 5.5 s.
    Run(5.01f);
    ASSERT_EQ(punches.size(), 10u);
    for (size_t i = 0; i < punches.size(); ++i) EXPECT_NEAR(punches[i] - from, 0.5f * (i + 1), 0.021f);
    enemy->transform().SetPosition(BodyOf(f) + Vec3(0, 1, 4));
    Run(0.1f);
    EXPECT_EQ(f.State, RoleState::Move);
    Run(2);
    EXPECT_EQ(punches.size(), 10u) << "out of reach, no punch";
}

TEST_F(FighterPunchTest, ALandedPunchDealsFullDamageAndPushesWithTheFightersSpeed) {
    struct Case {
        EnemyWeaponType weapon;
        float fighterSpeed;
        float expectedPush;  // impulse: factor x 15 x speed / 0.7
    };
    // The factor is 1 for the batter and 0.1 for the boss, so at speed 7 the pushes are 15 x 7 /
    // 0.7 = 150 and a tenth of that, 15.
    const Case cases[] = {
        {EnemyWeaponType::BaseBall, 0.0f, 0.0f},
        {EnemyWeaponType::BaseBall, 7.0f, 150.0f},
        {EnemyWeaponType::DoubleAxe, 7.0f, 15.0f},
    };
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0}, false);
    float x = -4;
    for (const Case& c : cases) {
        // x grows before it is used, so the enemies stand at x = -1, 2 and 5, clear of those left
        // over from the earlier cases.
        game::EnemyItemView& e = AddEnemy({x += 3, 0, 6});
        e.weaponType = c.weapon;  // the boss's push, on the plain template
        Run(0.1f);
        engine::Rigidbody& head = *e.controller->Head->GetComponent<engine::Rigidbody>();
        // Both velocities are set after the last frame has run, so the head's speed afterwards
        // comes from the punch alone.
        f.bodyRB->SetVelocity({0, 0, c.fighterSpeed});
        head.SetVelocity(Vec3(0));
        Vec3 dir = glm::normalize(head.transform().position() - f.BodyTR->position());
        f.isPunch = true;
        f.OnColliderStayEvent(Touch(&head.gameObject(), head.transform().position()));
        EXPECT_EQ(e.Blood(), 40) << game::EnemyWeaponTypeName(c.weapon) << " at speed " << c.fighterSpeed;
        // The head started at rest, so its speed along the line from the fighter times its mass
        // gives back the impulse.
        float push = glm::dot(head.velocity(), dir) * head.mass();
        // The fixed 0.01 keeps a tolerance for the standing fighter, whose expected push of 0
        // would otherwise leave none.
        EXPECT_NEAR(push, c.expectedPush, 0.02f * c.expectedPush + 0.01f);
        f.OnColliderStayEvent(Touch(&head.gameObject(), head.transform().position()));
        EXPECT_EQ(e.Blood(), 40) << "the same body again is ignored until forgotten";
        // Forgets the body just hit, so the next case starts with no remembered hit.
        f.lastForce.reset();
    }
}

// How many punch sounds the trace at `file` holds.
int PunchSounds(const std::filesystem::path& file) {
    int n = 0;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Both marks must be on the same line, so other sounds and other events that mention a
        // punch are not counted.
        if (line.find("\"ev\":\"sound\"") != std::string::npos && line.find("\"Punch_") != std::string::npos) ++n;
    }
    return n;
}

TEST_F(FighterPunchTest, OnlyPunchesOnEnemiesCountAndEachLeavesAHitEffectAndASound) {
    std::filesystem::path trace = std::filesystem::temp_directory_path() / "ff-fighter-punch-sound.jsonl";
    ASSERT_TRUE(engine::Trace::Open(trace.string()));
    game::EnemyItemView& e = AddEnemy({0, 0, 6});
    game::PlayerItemView& f = AddTargetedFighter({0, 0, 0}, false);
    Run(0.1f);
    engine::GameObject* head = e.controller->Head.get();
    f.isPunch = false;
    // This refused touch must not be remembered as a hit, or the later touch on the same head
    // would be ignored.
    f.OnColliderStayEvent(Touch(head, {0, 2, 6}));
    EXPECT_EQ(e.Blood(), 50) << "no punch in progress";
    f.isPunch = true;
    f.OnColliderStayEvent(Touch(f.controller->Body.get(), {0, 1, 0}));
    EXPECT_EQ(scene().Find("Fx_hit(Clone)"), nullptr) << "its own body";
    // The crate has a rigidbody like an enemy's part but belongs to no enemy, so a body alone is
    // not enough for a hit.
    engine::GameObject* crate = scene().CreateObject("Crate");
    crate->AddComponent<engine::Rigidbody>();
    f.OnColliderStayEvent(Touch(crate, {1, 1, 1}));
    EXPECT_EQ(scene().Find("Fx_hit(Clone)"), nullptr) << "no enemy's";
    // The only touch with both a punch in progress and an enemy's part: it takes 10 of the 50
    // blood and places the effect at the contact point.
    f.OnColliderStayEvent(Touch(head, {0.5f, 2, 6}));
    EXPECT_EQ(e.Blood(), 40);
    engine::GameObject* fx = scene().Find("Fx_hit(Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), Vec3(0.5f, 2, 6));
    // The trace is closed before it is read, so that its lines are complete in the file.
    engine::Trace::Close();
    EXPECT_EQ(PunchSounds(trace), 1) << "only the landed punch on the enemy sounds";
    std::filesystem::remove(trace);
}

}  // namespace
}  // namespace enemy_test
