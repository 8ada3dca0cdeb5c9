// The shipped weapon holder, as the fighter template carries it: a model for every weapon type,
// muzzles on the gun and the crossbow, a weapon that stays in the hand of a standing fighter,
// a loose weapon that lands on the floor and lies there to be picked up, and the enemies' break
// force: kept through spawning and the owner's own moves, lost to a flung glove.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/enemy/enemy_mgr.h"
#include "game/enemy/weapon_proxy.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {
namespace {

using engine::Vec3;

class WeaponContentTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
        engine::GameObject* floor = scene().CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        loop = std::make_unique<engine::StandardFrame>(scene());
        EnemyMgr::Instance().WeaponRoot = &scene().CreateObject("WeaponRoot")->transform();
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
        ASSERT_TRUE(tpl);
        fighter = engine::Instantiate(*tpl);
        fighter->GetComponent<APRController>()->useControls = false;
        mount = fighter->GetComponent<WeaponProxy>();
        ASSERT_NE(mount, nullptr);
        ASSERT_TRUE(mount->weaponGO);
    }
    static engine::Scene& scene() { return engine::Scene::Current(); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) loop->RunFrame(1.0f / 60.0f);
    }
    // A holder taken into the hand as the fighter takes a weapon: a copy of the hidden template.
    ColliderProxy* Take(EnemyWeaponType type) {
        engine::GameObject* tpl = mount->weaponGO.get();
        engine::GameObject* copy = engine::Instantiate(*tpl, tpl->transform().parent());
        copy->SetActive(true);
        auto* holder = copy->GetComponent<ColliderProxy>();
        holder->SetWeapon(type);
        return holder;
    }

    std::unique_ptr<engine::StandardFrame> loop;
    engine::GameObject* fighter = nullptr;
    WeaponProxy* mount = nullptr;
};

TEST_F(WeaponContentTest, EveryWeaponTypeHasAModelAndTheRangedOnesHaveMuzzles) {
    EXPECT_FALSE(mount->weaponGO->activeSelf());  // a template, never held itself
    for (int t = 1; t <= 7; ++t) {
        auto type = static_cast<EnemyWeaponType>(t);
        SCOPED_TRACE(EnemyWeaponTypeName(type));
        ColliderProxy* holder = Take(type);
        ASSERT_TRUE(holder->curColliderSize);
        EXPECT_EQ(holder->curColliderSize->EnemyWeaponType, type);
        EXPECT_TRUE(holder->curColliderSize->isConnect);
        bool ranged = type == EnemyWeaponType::Gun || type == EnemyWeaponType::CrossBow;
        EXPECT_EQ(holder->GetCurWeaponTR().size(), ranged ? 1u : 0u);
        bool melee = type == EnemyWeaponType::BaseBall || type == EnemyWeaponType::Plunger ||
                     type == EnemyWeaponType::DoubleAxe;
        EXPECT_EQ(holder->isCollider, melee);
        EXPECT_NE(holder->curColliderSize->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
        scene().DestroyImmediate(&holder->gameObject());
    }
}

TEST_F(WeaponContentTest, AStandingFighterKeepsItsWeaponInHandAndALooseOneLiesOnTheFloor) {
    for (EnemyWeaponType type : {EnemyWeaponType::BaseBall, EnemyWeaponType::Gun, EnemyWeaponType::Shield}) {
        SCOPED_TRACE(EnemyWeaponTypeName(type));
        ColliderProxy* holder = Take(type);
        Run(2);
        ASSERT_TRUE(holder->fixedJoint) << "torn off while standing";
        auto* hand = fighter->GetComponent<APRController>()->RightHand.get();
        EXPECT_LT(engine::math::Magnitude(holder->transform().position() - hand->transform().position()), 0.3f);
        engine::GameObject* model = &holder->curColliderSize->gameObject();
        holder->Break();
        Run(3);
        float y = model->transform().position().y;
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(y, 1.2f);  // on the floor (a gun dropped from a hanging arm may stand on its muzzle)
        EXPECT_LT(engine::math::Magnitude(model->GetComponent<engine::Rigidbody>()->velocity()), 0.2f);
        EXPECT_TRUE(model->GetComponent<ColliderSize>()->isBreak);
        scene().DestroyImmediate(model);
        scene().DestroyImmediate(&holder->gameObject());
    }
}

void SetLayerRecursively(engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

// The enemies' break force of tools/weapon_holder.py (BREAK_FORCE).
constexpr float kEnemyBreakForce = 110;

TEST_F(WeaponContentTest, AnEnemysWeaponSurvivesSpawningAndItsOwnMovesButNotAFlungGlove) {
    // The fighter's build made an enemy, as the enemy template is: body on "Enemy", its own
    // holder on "EnemyWeapon" with the enemies' break force, spawned turned round at a marker
    // and given its weapon in the same frame.
    SetLayerRecursively(*fighter, engine::Layers::NameToLayer("Enemy"));
    engine::GameObject* tpl = mount->weaponGO.get();
    engine::GameObject* copy = engine::Instantiate(*tpl, tpl->transform().parent());
    SetLayerRecursively(*copy, engine::Layers::NameToLayer("EnemyWeapon"));
    copy->GetComponent<engine::FixedJoint>()->SetBreakForce(kEnemyBreakForce);
    copy->SetActive(true);
    auto* apr = fighter->GetComponent<APRController>();
    fighter->transform().SetPositionAndRotation({2, 0, 5}, engine::math::Euler(0, 180, 0));
    apr->Rotate({0, 0, -1});
    auto* holder = copy->GetComponent<ColliderProxy>();
    holder->SetWeapon(EnemyWeaponType::BaseBall);
    for (int i = 0; i < 4; ++i) {
        apr->Punch(PunchType::Right);
        apr->Move(1, {0, 0, -1}, 0.5f);
        Run(1.0f);
        ASSERT_FALSE(holder->isBreak) << "torn off by its own moves, second " << i;
    }
    apr->Move(0, Vec3(0), 0);
    Run(1.0f);
    // A glove-sized ball flung at the bat's barrel.
    Vec3 barrel = holder->curColliderSize->transform().TransformPoint({0, 0, 0.9f});
    Vec3 from = barrel + holder->curColliderSize->transform().right() * 0.5f;
    engine::GameObject* glove = scene().CreateObject("Glove");
    glove->SetLayer(engine::Layers::NameToLayer("Player_1"));
    glove->transform().SetPosition(from);
    auto* body = glove->AddComponent<engine::Rigidbody>();
    body->SetMass(0.35f);
    body->SetUseGravity(false);
    glove->AddComponent<engine::SphereCollider>()->SetRadius(0.22f);
    Run(0.05f);
    body->SetVelocity(engine::math::Normalized(barrel - from) * 80.0f);
    Run(0.3f);
    EXPECT_TRUE(holder->isBreak);
}

}  // namespace
}  // namespace game
