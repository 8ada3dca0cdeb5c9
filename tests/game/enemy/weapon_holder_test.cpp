// The weapon holder and its models on small rigs built from template text: showing a model,
// breaking it off (by call, by a torn joint, by the owner's death), the loose model's pick-up
// delay, hiding when fallen, the contact relay and the muzzles. Physics steps at 0.02 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/enemy/enemy_mgr.h"
#include "game/enemy/weapon_proxy.h"

namespace game {
namespace {

using engine::Vec3;

// A kinematic hand at (0, 2, 0) holding a holder with a gun (its own box, muzzles at several
// depths), a bat and a shield that is not held by the hand.
constexpr const char* kRig = R"({
  "name": "Rig", "components": [{"type": "WeaponProxy", "colliderProxy": "Hand/Holder"}],
  "children": [{"name": "Hand", "position": [0, 2, 0],
    "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}],
    "children": [{"name": "Holder", "position": [0, -0.1, 0.1], "rotation": [0, 30, 0],
      "components": [
        {"type": "Rigidbody", "mass": 1},
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
        {"type": "FixedJoint", "connectedBody": "Hand"},
        {"type": "ColliderProxy"}],
      "children": [
        {"name": "Gun", "components": [
          {"type": "ColliderSize", "EnemyWeaponType": "Gun", "centerPos": [0, 0.05, 0.3], "sizePos": [0.12, 0.2, 0.6]},
          {"type": "BoxCollider", "size": [0.12, 0.2, 0.6]}],
         "children": [{"name": "BulletPos"}, {"name": "xBulletPosy"}, {"name": "Grip"},
                      {"name": "Barrel", "children": [{"name": "BulletPos"}]}]},
        {"name": "Bat", "components": [
          {"type": "ColliderSize", "EnemyWeaponType": "BaseBall", "centerPos": [0, 0, 0.5], "sizePos": [0.15, 0.15, 1.0],
           "isCanReach": true},
          {"type": "BoxCollider", "size": [0.15, 0.15, 1.0]}]},
        {"name": "Plunger", "components": [
          {"type": "ColliderSize", "EnemyWeaponType": "Plunger", "isCanReach": true},
          {"type": "BoxCollider", "size": [0.2, 0.2, 0.9]}]},
        {"name": "Shield", "components": [
          {"type": "ColliderSize", "EnemyWeaponType": "Shield", "centerPos": [0, 0, 0.2], "sizePos": [0.8, 1.0, 0.1],
           "isConnect": false},
          {"type": "BoxCollider", "size": [0.8, 1.0, 0.1]}]}]}]}]
})";

// Each test gets a fresh rig parsed from kRig, its frame loop and a weapon root for dropped
// models. Two counters keep apart the events that matter here: brokenOff for a weapon dropped by
// the holder, jointBroke for a joint torn by force. A torn joint with a model shown raises both.
class WeaponHolderTest : public testing::Test {
protected:
    void SetUp() override {
        // Layers must be known before the rig is built and weapons drop, since a loose model is
        // checked against the "DropWeapon" layer by name.
        engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
        loop = std::make_unique<engine::StandardFrame>(scene());
        weaponRoot = scene().CreateObject("WeaponRoot");
        // A broken-off model is moved under this root, so it has to be set before a test breaks a
        // weapon.
        EnemyMgr::Instance().WeaponRoot = &weaponRoot->transform();
        auto tpl = engine::Template::Parse(kRig, "rig");
        ASSERT_TRUE(tpl);
        rig = engine::Instantiate(*tpl);
        proxy = rig->GetComponent<WeaponProxy>()->colliderProxy.get();
        ASSERT_NE(proxy, nullptr);
        proxy->BreackAction.Add(this, [this] { ++brokenOff; });
        proxy->BreakWeapon.Add(this, [this] { ++jointBroke; });
    }

    static engine::Scene& scene() { return engine::Scene::Current(); }
    // A frame of 1/60 s is shorter than a physics step of 0.02 s, so one frame may pass without a
    // step; three frames, 0.05 s, hold at least two.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->RunFrame(kDt);
    }
    // Looks only under the holder and expects to find the model there. A break moves the shown
    // model to the weapon root, so tests that need it afterwards take the pointer first.
    engine::GameObject* Model(const char* name) const { return &proxy->transform().Find(name)->gameObject(); }
    engine::BoxCollider* OwnBox(const char* name) const { return Model(name)->GetComponent<engine::BoxCollider>(); }
    ColliderSize* Size(const char* name) const { return Model(name)->GetComponent<ColliderSize>(); }

    static constexpr float kDt = 1.0f / 60.0f;
    std::unique_ptr<engine::StandardFrame> loop;
    engine::GameObject* weaponRoot = nullptr;
    engine::GameObject* rig = nullptr;
    ColliderProxy* proxy = nullptr;
    int brokenOff = 0;
    int jointBroke = 0;
};

// The order of the list follows the template's children, and no model is current until SetWeapon
// is called.
TEST_F(WeaponHolderTest, CreationGathersTheModelsInChildOrderAndHidesThem) {
    ASSERT_EQ(proxy->colliderSizeList.size(), 4u);
    const char* names[] = {"Gun", "Bat", "Plunger", "Shield"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(proxy->colliderSizeList[i]->gameObject().name(), names[i]);
        EXPECT_FALSE(Model(names[i])->activeSelf()) << names[i];
    }
    EXPECT_FALSE(proxy->curColliderSize);
    EXPECT_TRUE(proxy->fixedJoint);
    EXPECT_TRUE(proxy->boxCollider);
}

// Exactly one box serves the shown model: the holder's, resized to it, when the model gives a
// size, otherwise the model's own. The cases run on one holder in turn, so each also checks that
// the previous model is put away.
TEST_F(WeaponHolderTest, SetWeaponShowsOneModelAndSizesTheBoxesToIt) {
    struct Case {
        EnemyWeaponType type;
        const char* shown;
        bool reach;
        bool holderBox;  // the holder's box is on (sized to the model) rather than the model's own
    };
    const Case cases[] = {
        {EnemyWeaponType::Gun, "Gun", false, true},
        {EnemyWeaponType::BaseBall, "Bat", true, true},
        {EnemyWeaponType::Plunger, "Plunger", true, false},  // no size: its own box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        proxy->SetWeapon(c.type);
        EXPECT_EQ(proxy->curColliderSize.get(), Size(c.shown));
        for (const char* name : {"Gun", "Bat", "Plunger", "Shield"}) {
            EXPECT_EQ(Model(name)->activeSelf(), std::string(name) == c.shown) << name;
        }
        // The holder's contact flag follows the model's isCanReach, which the rig sets for the bat
        // and the plunger but not for the gun.
        EXPECT_EQ(proxy->isCollider, c.reach);
        EXPECT_EQ(proxy->boxCollider->enabled(), c.holderBox);
        EXPECT_EQ(OwnBox(c.shown)->enabled(), !c.holderBox);
        if (c.holderBox) {
            EXPECT_EQ(proxy->boxCollider->size(), Size(c.shown)->sizePos);
            EXPECT_EQ(proxy->boxCollider->center(), Size(c.shown)->centerPos);
        }
    }
    // A type without a model hides every other model and keeps the current one.
    proxy->SetWeapon(EnemyWeaponType::CrossBow);
    // The rig has no crossbow, so the plunger from the last case stays current and visible.
    EXPECT_EQ(proxy->curColliderSize.get(), Size("Plunger"));
    EXPECT_TRUE(Model("Plunger")->activeSelf());
    // Back to a sized model: the holder's box comes back with its size.
    proxy->SetWeapon(EnemyWeaponType::Gun);
    EXPECT_TRUE(proxy->boxCollider->enabled());
    // The plunger's own box was on while it was shown; it must not stay live beside the holder's
    // box, be it switched off or hidden with its model.
    EXPECT_FALSE(OwnBox("Plunger")->enabled() && Model("Plunger")->activeSelf());
}

// The shield is the rig's one model with isConnect false, so showing it frees the holder, while
// the bat shown before it leaves the joint alone.
TEST_F(WeaponHolderTest, AModelNotHeldByTheHandTakesTheHolderOffItsJointWhenItAppears) {
    proxy->SetWeapon(EnemyWeaponType::BaseBall);
    Frames(1);
    EXPECT_TRUE(proxy->fixedJoint);
    proxy->SetWeapon(EnemyWeaponType::Shield);
    Frames(1);
    EXPECT_FALSE(proxy->fixedJoint);
    EXPECT_EQ(jointBroke, 0);  // taken off, not torn
    // Thirty frames are half a second, in which a free body falls about 1.2, from 1.9 to roughly
    // 0.7.
    Frames(30);
    EXPECT_LT(proxy->transform().position().y, 1.0f);  // it falls from 1.9
}

// The first checks run before another frame, so the drop itself is immediate; only the pick-up
// flag waits for BREAK_DELAY.
TEST_F(WeaponHolderTest, BreakDropsTheModelLooseAndItCanBePickedUpFromThreeQuartersOfASecondLater) {
    proxy->SetWeapon(EnemyWeaponType::BaseBall);
    Frames(3);
    engine::GameObject* bat = Model("Bat");
    Vec3 at = bat->transform().position();
    float t = engine::Time::time();
    proxy->Break();
    EXPECT_EQ(brokenOff, 1);
    EXPECT_TRUE(proxy->isBreak);
    EXPECT_FALSE(proxy->gameObject().activeSelf());
    EXPECT_FALSE(proxy->boxCollider->enabled());
    EXPECT_EQ(bat->transform().parent(), &weaponRoot->transform());
    // The model changes parent but keeps its place in the world, so it does not jump when it
    // drops.
    EXPECT_NEAR(engine::math::Magnitude(bat->transform().position() - at), 0.0f, 1e-4f);
    EXPECT_EQ(bat->layer(), engine::Layers::NameToLayer("DropWeapon"));
    EXPECT_TRUE(bat->activeInHierarchy());
    // The rig gives the bat no rigidbody, so the break has to add one for it to fall.
    ASSERT_NE(bat->GetComponent<engine::Rigidbody>(), nullptr);
    ColliderSize* size = bat->GetComponent<ColliderSize>();
    // The bat's own box was off while the holder's box stood in for it, and must be back on for
    // the loose bat to collide.
    EXPECT_TRUE(bat->GetComponent<engine::BoxCollider>()->enabled());
    // Checks frame by frame up to about 0.03 s before the delay ends, which keeps clear of the
    // frame in which the flag flips.
    while (engine::Time::time() < t + ColliderSize::BREAK_DELAY - 0.03f) {
        Frames(1);
        ASSERT_FALSE(size->isBreak) << "at t + " << engine::Time::time() - t;
    }
    // Four frames add about 0.067 s, enough to cross the remaining 0.03 s.
    Frames(4);
    EXPECT_TRUE(size->isBreak);
    EXPECT_LT(bat->transform().position().y, at.y - 1.0f);  // falling freely
}

TEST_F(WeaponHolderTest, ASecondBreakDoesNothing) {
    proxy->SetWeapon(EnemyWeaponType::Gun);
    proxy->Break();
    // The current model is still the gun after the break, which is how it can be reached once it
    // hangs under the weapon root.
    engine::GameObject* gun = &proxy->curColliderSize->gameObject();
    Frames(2);
    // A new model does not undo the broken state: the bat stays under the holder, the holder stays
    // hidden, and neither a further break nor the owner's death raises the event again.
    proxy->SetWeapon(EnemyWeaponType::BaseBall);  // even with another model shown meanwhile
    proxy->Break();
    proxy->EnmeyDeath();
    EXPECT_EQ(brokenOff, 1);
    EXPECT_EQ(Model("Bat")->transform().parent(), &proxy->transform());
    EXPECT_EQ(gun->transform().parent(), &weaponRoot->transform());
    EXPECT_FALSE(proxy->gameObject().activeSelf());
}

TEST_F(WeaponHolderTest, ATornJointReportsTheBreakAndDropsTheWeapon) {
    proxy->SetWeapon(EnemyWeaponType::BaseBall);
    engine::GameObject* bat = Model("Bat");
    Frames(2);
    // The holder's mass of 1 weighs about 9.8, so its weight alone tears a joint that gives way at
    // 1.
    proxy->fixedJoint->SetBreakForce(1);  // less than the holder's weight
    Frames(3);
    EXPECT_EQ(jointBroke, 1);
    EXPECT_EQ(brokenOff, 1);
    EXPECT_EQ(bat->transform().parent(), &weaponRoot->transform());
}

// With nothing shown there is nothing to drop, so the tear raises BreakWeapon alone and the holder
// does not count as broken.
TEST_F(WeaponHolderTest, ATornJointWithoutAModelOnlyReportsTheBreak) {
    Frames(2);
    proxy->fixedJoint->SetBreakForce(1);
    Frames(3);
    EXPECT_EQ(jointBroke, 1);
    EXPECT_EQ(brokenOff, 0);
    EXPECT_FALSE(proxy->isBreak);
}

// Letting go first must not keep the death from dropping the gun: the joint goes and the model
// still moves to the weapon root.
TEST_F(WeaponHolderTest, TheOwnersDeathBreaksTheWeaponAndLetsGoOfTheHand) {
    proxy->SetWeapon(EnemyWeaponType::Gun);
    Frames(1);
    rig->GetComponent<WeaponProxy>()->ReleaseWeapon();  // a dying enemy lets go first
    proxy->EnmeyDeath();
    Frames(1);
    EXPECT_EQ(brokenOff, 1);
    EXPECT_FALSE(proxy->fixedJoint);
    EXPECT_EQ(proxy->transform().Find("Gun"), nullptr);  // it hangs under the weapon root now
    EXPECT_EQ(weaponRoot->transform().childCount(), 1);
}

// Letting go is not a break: the joint is removed, but no event is raised and the holder is not
// marked broken.
TEST_F(WeaponHolderTest, ReleaseWeaponRemovesOnlyTheJoint) {
    proxy->SetWeapon(EnemyWeaponType::Gun);
    rig->GetComponent<WeaponProxy>()->ReleaseWeapon();
    Frames(1);
    EXPECT_FALSE(proxy->fixedJoint);
    EXPECT_FALSE(proxy->isBreak);
    EXPECT_EQ(brokenOff, 0);
}

// Called directly, Break still raises its event and hides the holder without a model, unlike a
// torn joint; it moves nothing to the weapon root and logs one warning that names the holder.
TEST_F(WeaponHolderTest, BreakingWithoutAModelHidesTheHolderAndWarns) {
    std::vector<std::string> warnings;
    engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    proxy->Break();
    EXPECT_EQ(brokenOff, 1);
    EXPECT_FALSE(proxy->gameObject().activeSelf());
    EXPECT_EQ(weaponRoot->transform().childCount(), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Holder"), std::string::npos);
}

TEST_F(WeaponHolderTest, AHolderHidesItselfAtMinusFiveAndComesBackInPlace) {
    // A kinematic body is not moved by gravity or the joint, so the height under test is the one
    // set.
    proxy->gameObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);  // stays where it is put
    struct Case {
        float height;
        bool hidden;
    };
    // The limit itself counts as fallen: -4.99 stays visible, while -5.0 and -8.0 hide.
    for (Case c : {Case{-4.99f, false}, Case{-5.0f, true}, Case{-8.0f, true}}) {
        SCOPED_TRACE(c.height);
        // An earlier case may have hidden the holder, and a hidden one would not run its check.
        proxy->gameObject().SetActive(true);
        proxy->transform().SetPosition({0, c.height, 0});
        Frames(1);
        EXPECT_EQ(!proxy->gameObject().activeSelf(), c.hidden);
    }
    // The last case left it hidden at -8; switching it on must bring back the template's local
    // position and its turn of 30 degrees.
    proxy->gameObject().SetActive(true);
    EXPECT_NEAR(engine::math::Magnitude(proxy->transform().localPosition() - Vec3(0, -0.1f, 0.1f)), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::math::ToEuler(proxy->transform().localRotation()).y, 30.0f, 1e-3f);
}

// Both conditions are needed: the bat reaches and the tagged body is reported, while the bat on
// the untagged wall and the gun on the tagged body are not.
TEST_F(WeaponHolderTest, ContactsAreReportedOnlyForAReachingWeaponAndAGrabbableBody) {
    engine::GameObject* body = scene().CreateObject("Part");
    engine::GameObject* wall = scene().CreateObject("Wall");
    body->SetTag("CanBeGrabbed");
    int reported = 0;
    proxy->ColliderStay.Add(this, [&](const engine::Collision&) { ++reported; });
    struct Case {
        EnemyWeaponType type;
        engine::GameObject* other;
        int reported;
    };
    for (Case c : {Case{EnemyWeaponType::BaseBall, body, 1}, Case{EnemyWeaponType::BaseBall, wall, 0},
                   Case{EnemyWeaponType::Gun, body, 0}}) {
        reported = 0;
        proxy->SetWeapon(c.type);
        // The contact is filled in by hand and passed straight to the holder, so no physics step
        // adds reports of its own.
        engine::Collision contact;
        contact.gameObject = c.other;
        contact.transform = &c.other->transform();
        proxy->OnCollisionStay(contact);
        EXPECT_EQ(reported, c.reported) << c.other->name() << " " << static_cast<int>(c.type);
    }
}

// The match is on part of the name, so "xBulletPosy" counts and "Grip" does not; the second
// "BulletPos" is left out because it sits one level deeper, under "Barrel".
TEST_F(WeaponHolderTest, OnlyDirectChildrenNamedWithBulletPosAreMuzzles) {
    EXPECT_TRUE(proxy->GetCurWeaponTR().empty());  // no model yet
    proxy->SetWeapon(EnemyWeaponType::Gun);
    std::vector<std::string> names;
    for (engine::Transform* muzzle : proxy->GetCurWeaponTR()) {
        EXPECT_EQ(muzzle->parent(), &Model("Gun")->transform());
        names.push_back(muzzle->gameObject().name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BulletPos", "xBulletPosy"}));
    proxy->SetWeapon(EnemyWeaponType::BaseBall);
    EXPECT_TRUE(proxy->GetCurWeaponTR().empty());
}

// The target is 3 to the side and 5 up; with the height ignored, the direction to reach is (-1, 0,
// 0).
TEST_F(WeaponHolderTest, RotateTurnsTheModelTowardATargetInTheHorizontalPlane) {
    proxy->SetWeapon(EnemyWeaponType::Gun);
    ColliderSize* gun = Size("Gun");
    Frames(1);
    gun->Rotate(gun->transform().position() + Vec3(-3, 5, 0));
    // The gun starts at the holder's yaw of 30 degrees and has to come round to -90, a turn of 120
    // degrees, for which it gets about 0.67 s.
    Frames(40);
    Vec3 forward = gun->transform().forward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
    EXPECT_NEAR(engine::math::Magnitude(gun->rotateAngle * engine::math::kForward - Vec3(-1, 0, 0)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace game
