// The scene components over the physics world: transform sync, callbacks, activation and the
// queries that answer with components.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/assets/template.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "tests/engine/physics/scene_boxer.h"

namespace engine {
namespace {

// Writes down every physics callback its object gets.
class Recorder : public Component {
public:
    // Names are stored as strings, so an entry can still be read after the other object is
    // destroyed. For triggers and joint breaks the two vectors stay zero.
    struct Entry {
        std::string what, other;
        Vec3 relativeVelocity{0}, normal{0};
    };
    std::vector<Entry> log;

    void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider& other) override { log.push_back({"trigger enter", other.gameObject().name()}); }
    void OnTriggerExit(Collider& other) override { log.push_back({"trigger exit", other.gameObject().name()}); }
    // The force is cut to a whole number, so a break reported at 50.7 would be logged as "break
    // 50". The fixed joint test looks for that exact text.
    void OnJointBreak(float force) override { log.push_back({"break " + std::to_string(int(force)), ""}); }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : log) n += e.what == what;
        return n;
    }
    // Returns null when there is no such entry. The pointer leads into the vector, so it is good
    // only until the next callback adds an entry; read it before stepping again.
    const Entry* First(const std::string& what) const {
        for (const auto& e : log) {
            if (e.what == what) return &e;
        }
        return nullptr;
    }

private:
    // Takes what it needs out of the collision at once. A missing object is written as "?", and a
    // collision without contacts gets a zero normal.
    void Note(const char* what, const Collision& c) {
        log.push_back({what, c.gameObject ? c.gameObject->name() : "?", c.relativeVelocity,
                       c.contacts.empty() ? Vec3(0) : c.contacts[0].normal});
    }
};

class ScenePhysicsTest : public testing::Test {
protected:
    // The layer table is global, and one test loads the project's own. Resetting it keeps that
    // from leaking into the next test.
    void TearDown() override { Layers::Reset(); }

    // The position is a world one even when a parent is given. Without a body the collider becomes
    // static geometry, unless an object above has a body for it to join.
    GameObject* Box(const std::string& name, Vec3 position, Vec3 size, bool body, Transform* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetPosition(position);
        if (body) o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a resting crate of size
    // 1 has its centre at 0.5.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, false); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) Physics::Step();
    }

    Scene scene;
};

TEST_F(ScenePhysicsTest, DynamicBodyWritesItsPoseIntoItsTransform) {
    Floor();
    GameObject* crate = Box("Crate", {0, 3, 0}, Vec3(1), true);
    // The turn is made after the body was added, so it must first pass from the transform to the
    // body and then survive the steps that write the body's pose back.
    crate->transform().SetRotation(math::Euler(0, 30, 0));
    Steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(math::Angle(crate->transform().rotation(), math::Euler(0, 30, 0)), 1.0f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->position().y, 0.5f, 0.02f);
}

TEST_F(ScenePhysicsTest, ChildBodiesOfAMovingParentKeepTheirOwnPoses) {
    // A ragdoll's parts are nested objects with bodies of their own: each must end where its
    // body is, whatever order the parents are written in.
    Floor();
    GameObject* pelvis = Box("Pelvis", {0, 3, 0}, Vec3(0.5f), true);
    GameObject* thigh = Box("Thigh", {2, 5, 0}, Vec3(0.5f), true, &pelvis->transform());
    thigh->transform().SetPosition({2, 5, 0});
    // The two bodies land at different times, so the thigh is still falling when its parent has
    // stopped. If the parent's movement were added to the child's, the thigh would miss its
    // resting height of 0.25, half its size.
    Steps(200);
    EXPECT_NEAR(pelvis->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(thigh->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(thigh->transform().position().x, 2.0f, 0.02f);
}

TEST_F(ScenePhysicsTest, BodiesAreWrittenAgainstTheirParentsAsTheHierarchyChanges) {
    // The write-back keeps its order of bodies between steps; whatever happens to the hierarchy
    // or the list of bodies, every object must end where its body is.
    struct Case {
        const char* name;
        // Lambdas without captures turn into this plain function pointer. The scene is passed in
        // for the cases that create or destroy something.
        void (*change)(Scene&, GameObject& upper, GameObject& lower, GameObject& other, GameObject& holder);
    };
    const Case cases[] = {
        {"nothing", [](Scene&, GameObject&, GameObject&, GameObject&, GameObject&) {}},
        {"child re-hung under another body",
         [](Scene&, GameObject&, GameObject& lower, GameObject& other, GameObject&) { lower.transform().SetParent(&other.transform()); }},
        {"child re-hung under a moving object without a body",
         [](Scene&, GameObject&, GameObject& lower, GameObject&, GameObject& holder) { lower.transform().SetParent(&holder.transform()); }},
        {"child taken to the top",
         [](Scene&, GameObject&, GameObject& lower, GameObject&, GameObject&) { lower.transform().SetParent(nullptr); }},
        {"parent's body destroyed",
         [](Scene& s, GameObject& upper, GameObject&, GameObject&, GameObject&) {
             s.Destroy(upper.GetComponent<Rigidbody>());
             // Destroy only marks the component; flushing removes it now, so the next step already
             // runs without the parent's body.
             s.FlushDestroyed();
         }},
        {"a second body on the parent's object, drifting its own way",
         [](Scene&, GameObject& upper, GameObject&, GameObject&, GameObject&) {
             auto* second = upper.AddComponent<Rigidbody>();
             // With gravity off and a velocity of its own, this body moves away from the first one
             // on the same object, so the two poses really differ.
             second->SetUseGravity(false);
             second->SetVelocity({0, -1, 0});
         }},
        {"a second, kinematic body on the parent's object",
         [](Scene&, GameObject& upper, GameObject&, GameObject&, GameObject&) { upper.AddComponent<Rigidbody>()->SetKinematic(true); }},
        {"a new body under the child",
         [](Scene& s, GameObject&, GameObject& lower, GameObject&, GameObject&) {
             GameObject* o = s.CreateObject("Newcomer", &lower.transform());
             o->transform().SetLocalPosition({0, 1, 0});
             o->AddComponent<Rigidbody>()->SetUseGravity(false);
             o->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own scene, gone at the end of the iteration, so bodies from one case
        // cannot push those of the next.
        Scene local;
        auto box = [&local](const char* name, Vec3 at, Transform* parent, Vec3 velocity) {
            GameObject* o = local.CreateObject(name, parent);
            o->transform().SetPosition(at);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetVelocity(velocity);
            // Shifting the components gives each body its own turning axis: velocity (1, 0, 0)
            // becomes (0, 0, 2), (0, 0, 1) becomes (0, 2, 0) and (0, 1, 0) becomes (2, 0, 0).
            rb->SetAngularVelocity(Vec3(velocity.y, velocity.z, velocity.x) * 2.0f);  // turning, so poses carry rotations
            o->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
            return o;
        };
        // Has no body, so physics never writes its transform; only this test moves it.
        GameObject* holder = local.CreateObject("Holder");
        holder->transform().SetPosition({0, 0, -5});
        GameObject* upper = box("Upper", {0, 0, 0}, nullptr, {1, 0, 0});
        GameObject* lower = box("Lower", {0, -2, 0}, &upper->transform(), {0, 0, 1});
        GameObject* other = box("Other", {5, 0, 0}, nullptr, {0, 1, 0});
        // Lets the world settle on an order of bodies before the change, so the change has to
        // update an order already in use.
        Steps(3);
        c.change(local, *upper, *lower, *other, *holder);
        for (int i = 0; i < 4; ++i) {
            holder->transform().SetPosition({float(i), 0, -5});  // moved by code between steps
            Physics::Step();
            for (auto* rb : local.FindObjectsOfType<Rigidbody>()) {
                SCOPED_TRACE(rb->gameObject().name());
                // Bodies sharing an object: the last one written places it (its children follow that one).
                if (rb->gameObject().GetComponents<Rigidbody>().size() > 1) continue;
                EXPECT_LT(glm::distance(rb->transform().position(), rb->position()), 1e-4f);
                EXPECT_LT(math::Angle(rb->transform().rotation(), rb->rotation()), 0.1f);
            }
            // To the bit, the child is placed against the pose its parent's body was given this
            // step (the last dynamic one, when several share the parent's object).
            Transform* up = lower->transform().parent();
            // Stays null when the child is at the top, under the holder, or under a parent whose
            // body is gone. Those cases rest on the tolerance checks above.
            Rigidbody* writer = nullptr;
            for (Rigidbody* rb : up ? up->gameObject().GetComponents<Rigidbody>() : std::vector<Rigidbody*>{})
                if (!rb->isKinematic()) writer = rb;
            if (!writer) continue;
            auto* own = lower->GetComponent<Rigidbody>();
            Quat inverse = glm::inverse(writer->rotation());
            // Exact equality is meant. The write-back has to use this same arithmetic on the
            // bodies' poses; going through the parent's stored transform could round differently
            // even where the result is right within tolerance.
            EXPECT_EQ(lower->transform().localPosition(), inverse * (own->position() - writer->position()));
            EXPECT_EQ(lower->transform().localRotation(), glm::normalize(inverse * own->rotation()));
        }
        // Seven steps of 0.02 s at speed 1 carry it about 0.14 along z, well past the bound. A
        // child that merely hung from its parent would have no such movement of its own.
        EXPECT_GT(lower->transform().position().z, 0.05f);  // it kept moving with its own body
    }
}

TEST_F(ScenePhysicsTest, ContactsOfAGoneColliderNeverReachTheOneInItsPlace) {
    // The world gives a removed collider's slot to the next one; the removed one's exit must
    // not be taken for the newcomer's.
    Floor();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, Vec3(1), true);
    auto* log = crate->AddComponent<Recorder>();
    Steps(10);
    ASSERT_GT(log->Count("stay"), 0);
    // The old collider is destroyed and the new one added with no step in between, so the contact
    // is still on record when the slot changes hands.
    scene.Destroy(crate->GetComponent<BoxCollider>());
    scene.FlushDestroyed();
    auto* replacement = crate->AddComponent<BoxCollider>();
    replacement->SetSize(Vec3(1));
    // Drops the callbacks of the old collider, so the counts below cover only what comes after the
    // swap.
    log->log.clear();
    Steps(3);
    EXPECT_EQ(log->Count("exit"), 0);
    // The newcomer touches the floor for the first time, so it must get an enter of its own rather
    // than carry on with the old contact as a stay.
    EXPECT_EQ(log->Count("enter"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, replacement);
}

TEST_F(ScenePhysicsTest, CollidersOnChildObjectsJoinTheParentBody) {
    GameObject* cart = scene.CreateObject("Cart");
    cart->transform().SetPosition({0, 5, 0});
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    GameObject* wheel = scene.CreateObject("Wheel", &cart->transform());
    wheel->transform().SetLocalPosition({2, 0, 0});
    wheel->transform().SetLocalScale(Vec3(2));
    auto* sphere = wheel->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    EXPECT_EQ(sphere->attachedRigidbody(), rb);
    RaycastHit hit;
    // No step has run yet, so the query itself must see the objects just created.
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_EQ(hit.rigidbody, rb);
    // A hit names the transform of the body, not of the object that holds the collider; the
    // collider has to be asked for that one.
    EXPECT_EQ(hit.transform, &cart->transform());
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);  // the radius scaled by the wheel's scale of 2
    rb->SetVelocity({1, 0, 0});
    // 50 steps of 0.02 s at speed 1 move the cart by 1, which takes the wheel from x = 2 to 3.
    Steps(50);
    EXPECT_NEAR(wheel->transform().position().x, 3.0f, 0.01f);  // carried by the cart's body
}

TEST_F(ScenePhysicsTest, CollisionCallbacksReachBothSidesWithTheirOwnView) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", {0, 1.5f, 0}, Vec3(1), true);
    auto* crateLog = crate->AddComponent<Recorder>();
    Steps(60);
    const auto* enter = crateLog->First("enter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, "Floor");
    EXPECT_GT(enter->normal.y, 0.9f);               // from the floor toward the crate
    // The crate's underside starts 1 above the floor; at a gravity of 9.81 it lands at about 4.4,
    // so the bound of 3 leaves room. The floor sees the same speed and normal with the signs
    // turned.
    EXPECT_LT(enter->relativeVelocity.y, -3.0f);    // the crate fell onto the floor
    const auto* floorEnter = floorLog->First("enter");
    ASSERT_NE(floorEnter, nullptr);
    EXPECT_EQ(floorEnter->other, "Crate");
    EXPECT_LT(floorEnter->normal.y, -0.9f);
    EXPECT_GT(floorEnter->relativeVelocity.y, 3.0f);
    // A single enter followed by stays shows that the resting contact was not lost and found again
    // from step to step.
    EXPECT_EQ(crateLog->Count("enter"), 1);
    EXPECT_GT(crateLog->Count("stay"), 10);
    crate->transform().SetPosition({0, 5, 0});  // lifted by code
    // The jump takes the crate clear of the floor, and each side must hear of the end of the
    // contact exactly once.
    Steps(2);
    EXPECT_EQ(crateLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);
}

TEST_F(ScenePhysicsTest, TriggerReportsEnterAndExitToBothSides) {
    GameObject* gate = Box("Gate", {0, 0, 0}, Vec3(2), false);
    gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<Recorder>();
    GameObject* ball = scene.CreateObject("Ball");
    ball->transform().SetPosition({-3, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* ballLog = ball->AddComponent<Recorder>();
    rb->SetVelocity({5, 0, 0});
    // The gate reaches from -1 to 1. At 5 units per second the ball touches it after 0.35 s,
    // leaves after 0.85 s, and the 60 steps last 1.2 s, so both events fall within the run.
    Steps(60);
    // Exactly two entries: the steps spent inside the gate must log nothing, as a trigger has no
    // stay callback here.
    ASSERT_EQ(gateLog->log.size(), 2u);
    EXPECT_EQ(gateLog->log[0].what, "trigger enter");
    EXPECT_EQ(gateLog->log[0].other, "Ball");
    EXPECT_EQ(gateLog->log[1].what, "trigger exit");
    EXPECT_EQ(ballLog->Count("trigger enter"), 1);
    EXPECT_EQ(ballLog->Count("trigger exit"), 1);
    // A trigger only reports; the ball must come out as fast as it went in.
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
}

// A sensor limited to some layers never pairs with the others, whether it is static geometry of
// its own or a child of a body (where it is a collision object apart from the body's solids).
TEST_F(ScenePhysicsTest, TriggerLimitedToLayersIgnoresTheRest) {
    for (bool onBody : {false, true}) {
        SCOPED_TRACE(onBody ? "sensor on a body" : "static sensor");
        Scene& s = scene;
        Vec3 at{onBody ? 50.0f : 0.0f, 0, 0};  // the two cases far apart in one world
        GameObject* holder = s.CreateObject("Holder");
        holder->transform().SetPosition(at);
        if (onBody) {
            auto* rb = holder->AddComponent<Rigidbody>();
            // Kinematic, so gravity does not pull the holder and its sensor away from the balls.
            rb->SetKinematic(true);
            holder->AddComponent<BoxCollider>()->SetSize(Vec3(0.2f));
        }
        GameObject* sensor = s.CreateObject("Sensor", &holder->transform());
        auto* shape = sensor->AddComponent<SphereCollider>();
        shape->SetRadius(1.0f);
        shape->SetIsTrigger(true);
        // The mask has one bit per layer, so this one lets in layer 11 alone.
        shape->SetTriggerLayers(1u << 11);
        auto* seen = sensor->AddComponent<Recorder>();
        for (int layer : {10, 11}) {
            GameObject* ball = s.CreateObject("Ball" + std::to_string(layer));
            ball->SetLayer(layer);
            // The balls are 0.3 apart with a radius of 0.1, so they do not touch each other, and
            // any difference in what the sensor reports comes from their layers.
            ball->transform().SetPosition(at + Vec3(0.3f * float(layer - 10), 0, 0));  // both inside the sphere
            ball->AddComponent<Rigidbody>()->SetUseGravity(false);
            ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
        }
        Steps(3);
        ASSERT_EQ(seen->Count("trigger enter"), 1);
        EXPECT_EQ(seen->First("trigger enter")->other, "Ball11");
        // Opened to every layer at run time, it sees the other ball at the next step.
        shape->SetTriggerLayers(~0u);
        Steps(2);
        // One more enter than before: the ball on layer 10 is new, and the one already inside is
        // not reported a second time.
        EXPECT_EQ(seen->Count("trigger enter"), 2);
    }
}

TEST_F(ScenePhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    Floor();
    GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, Vec3(1), true);
    pusher->GetComponent<Rigidbody>()->SetKinematic(true);
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, Vec3(1), true);
    for (int i = 1; i <= 100; ++i) {
        // Moves 0.04 per step. With a step of 0.02 s that is a speed of 2, which the body must
        // report although no velocity was ever set.
        pusher->transform().SetPosition({-2.0f + 0.04f * float(i), 0.5f, 0});
        Physics::Step();
    }
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->velocity().x, 2.0f, 0.05f);
    // The pusher ends at x = 2 with its face at 2.5, so a crate of the same size pushed ahead of
    // it has its centre near 3.
    EXPECT_GT(crate->transform().position().x, 2.9f);
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
}

TEST_F(ScenePhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
    GameObject* crate = Box("Crate", {0, 10, 0}, Vec3(1), true);
    Steps(10);
    crate->transform().SetPosition({5, 20, 0});
    // A single step, so the crate can have fallen only a few hundredths from its new height: the
    // body has to take over the new place instead of writing its old one back.
    Physics::Step();
    EXPECT_NEAR(crate->transform().position().x, 5.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().y, 19.9f);
    EXPECT_LT(crate->GetComponent<Rigidbody>()->velocity().y, -1.0f);  // kept falling speed
}

TEST_F(ScenePhysicsTest, DeactivatedObjectsLeaveTheWorldAndComeBackWhereTheyAre) {
    Floor();
    GameObject* crate = Box("Crate", {0, 3, 0}, Vec3(1), true);
    Steps(20);
    crate->SetActive(false);
    // The floor may still be among the hits, so the check is only that none of them is the crate.
    for (const RaycastHit& hit : Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 20.0f)) {
        EXPECT_NE(&hit.collider->gameObject(), crate);
    }
    Steps(20);
    // Moved while inactive. The body has to come back at this place, not where it was when it left
    // the world.
    crate->transform().SetPosition({4, 1, 0});
    crate->SetActive(true);
    // Asked before any step, so activation alone must have put the collider back.
    auto hits = Physics::RaycastAll({4, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(&hits.front().collider->gameObject(), crate);
    // The speed gained in the first 20 steps is dropped: the crate returns at rest.
    EXPECT_EQ(crate->GetComponent<Rigidbody>()->velocity(), Vec3(0));
    Physics::Step();
    EXPECT_NEAR(crate->transform().position().x, 4.0f, 1e-3f);
}

TEST_F(ScenePhysicsTest, ResizingABoxColliderAtRunTimeKeepsTheBody) {
    GameObject* holder = Box("Holder", {0, 5, 0}, Vec3(1), true);
    auto* rb = holder->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 1});
    auto* box = holder->GetComponent<BoxCollider>();
    // With the body at 5, a centre offset of 1 and half of the height of 2 put the top at 7. The
    // ray is cast without a step, so the new shape must be in the world by then.
    box->SetCenter({0, 1, 0});
    box->SetSize({0.2f, 2.0f, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 7.0f, 0.01f);  // top of the moved, taller box
    // An unchanged speed and position show that the new shape did not reset the body.
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
    EXPECT_NEAR(holder->transform().position().y, 5.0f, 1e-5f);
}

TEST_F(ScenePhysicsTest, LayerChangeTakesEffectAtTheNextStep) {
    Layers::Load(std::string(FF_SOURCE_DIR) + "/content/ProjectSettings.json");
    GameObject* weapon = Box("Weapon", {0, 0, 0}, Vec3(1), false);
    int dropWeapon = Layers::NameToLayer("DropWeapon");
    // The box still has its first layer here, so a query for this layer alone must miss. That
    // makes the later hit proof of the change.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1u << dropWeapon));
    weapon->SetLayer(dropWeapon);
    // Needed: a new layer on the object reaches the world's collider only when a step checks it.
    Physics::Step();
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, 1u << dropWeapon));
    // The project's matrix: loose weapons do not collide with enemies.
    EXPECT_FALSE(Physics::World().LayersCollide(dropWeapon, Layers::NameToLayer("Enemy")));
    EXPECT_TRUE(Physics::World().LayersCollide(dropWeapon, Layers::NameToLayer("Ground")));
}

TEST_F(ScenePhysicsTest, BodyCollidersFollowChangesMadeAfterTheyWereBuilt) {
    // The step skips rebuilding a body's collider whose inputs stayed; each change below comes
    // after a few steps have built and checked it, and must reach the world by the next step.
    struct Case {
        const char* what;
        // Both objects are passed because a collider's size in the world depends on its parents'
        // scale as well as its own.
        void (*change)(GameObject& crate, GameObject& holder);
        Vec3 size;  // the world's box extents after the change
        int layer;
    };
    const Case cases[] = {
        {"own scale", [](GameObject& c, GameObject&) { c.transform().SetLocalScale({2, 1, 1}); }, {2, 1, 1}, 0},
        {"parent scale", [](GameObject&, GameObject& h) { h.transform().SetLocalScale({1, 3, 1}); }, {1, 3, 1}, 0},
        {"layer", [](GameObject& c, GameObject&) { c.SetLayer(5); }, {1, 1, 1}, 5},
        {"moved out from under a scaled parent",
         [](GameObject& c, GameObject& h) {
             // Scaling and unhanging both happen between two steps. The result must be (1, 1, 1):
             // the parent's 4 along z no longer applies once the crate has left it.
             h.transform().SetLocalScale({1, 1, 4});
             c.transform().SetParent(nullptr, false);
         },
         {1, 1, 1}, 0},
        {"size", [](GameObject& c, GameObject&) { c.GetComponent<BoxCollider>()->SetSize({0.5f, 1, 1}); }, {0.5f, 1, 1}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Scene local;
        GameObject* holder = local.CreateObject("Holder");
        GameObject* crate = local.CreateObject("Crate", &holder->transform());
        crate->transform().SetPosition({0, 5, 0});
        crate->AddComponent<Rigidbody>()->SetUseGravity(false);
        auto* box = crate->AddComponent<BoxCollider>();
        // Lets the collider be built and then found unchanged, so the change below arrives when
        // the step is already skipping it.
        Steps(3);
        k.change(*crate, *holder);
        Steps(1);
        const ColliderDef* def = Physics::World().GetColliderDef(box->colliderId());
        ASSERT_NE(def, nullptr);
        EXPECT_NEAR(glm::distance(def->size, k.size), 0.0f, 1e-5f);
        EXPECT_EQ(def->layer, k.layer);
        Steps(2);  // and stays so
        // Asks for the definition again rather than keeping the earlier pointer across the steps.
        EXPECT_NEAR(glm::distance(Physics::World().GetColliderDef(box->colliderId())->size, k.size), 0.0f, 1e-5f);
    }
}

TEST_F(ScenePhysicsTest, DestroyingTheBodyLeavesItsCollidersAsStaticGeometry) {
    GameObject* crate = Box("Crate", {0, 0, 0}, Vec3(1), true);
    auto* box = crate->GetComponent<BoxCollider>();
    scene.Destroy(crate->GetComponent<Rigidbody>());
    scene.FlushDestroyed();
    // Holds as soon as the destruction is flushed, with no step needed; the ray below shows the
    // same in the world.
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, nullptr);
    Steps(20);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 1e-5f);  // nothing moves it now
    // And the other way: a body added later takes the collider back.
    auto* rb = crate->AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(20);
    // 20 steps are 0.4 s, a fall of about 0.8 at a gravity of 9.81, so passing -0.5 shows the
    // crate is dynamic again.
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(ScenePhysicsTest, OverlapSphereAnswersWithColliders) {
    GameObject* a = Box("A", {0, 0, 0}, Vec3(1), false);
    Box("B", {5, 0, 0}, Vec3(1), false);
    // The sphere covers x from 0.3 to 1.3. Its centre lies outside A, which ends at 0.5, so this
    // is a true overlap of volumes; B starts only at 4.5.
    auto found = Physics::OverlapSphere({0.8f, 0, 0}, 0.5f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a->GetComponent<BoxCollider>());
}

TEST_F(ScenePhysicsTest, BrokenFixedJointTellsItsObjectAndGoes) {
    GameObject* hand = Box("Hand", {0, 5, 0}, Vec3(0.3f), true);
    hand->GetComponent<Rigidbody>()->SetKinematic(true);
    GameObject* weapon = Box("Weapon", {0, 4, 0}, Vec3(0.3f), true);
    // At a gravity of 9.81 this mass weighs about 98, which lies between the two break forces used
    // below: the joint holds at 500 and gives way at 50.
    weapon->GetComponent<Rigidbody>()->SetMass(10);
    auto* log = weapon->AddComponent<Recorder>();
    auto* joint = weapon->AddComponent<FixedJoint>();
    joint->SetConnectedBody(hand->GetComponent<Rigidbody>());
    joint->SetBreakForce(500);
    Steps(10);
    EXPECT_TRUE(log->log.empty());
    EXPECT_NEAR(weapon->transform().position().y, 4.0f, 0.01f);
    joint->SetBreakForce(50);  // below the weight it carries
    Steps(2);
    // The number is the break force that was set, not the larger load that broke the joint.
    ASSERT_EQ(log->Count("break 50"), 1);
    // The broken joint is removed through the scene's deferred destruction, so it is looked up
    // only after the flush.
    scene.FlushDestroyed();
    EXPECT_EQ(weapon->GetComponent<FixedJoint>(), nullptr);
    Steps(20);
    EXPECT_LT(weapon->transform().position().y, 3.5f);
}

TEST_F(ScenePhysicsTest, DestroyingAFixedJointLetsTheObjectFall) {
    GameObject* hand = Box("Hand", {0, 5, 0}, Vec3(0.3f), true);
    hand->GetComponent<Rigidbody>()->SetKinematic(true);
    GameObject* weapon = Box("Weapon", {0, 4, 0}, Vec3(0.3f), true);
    weapon->AddComponent<FixedJoint>()->SetConnectedBody(hand->GetComponent<Rigidbody>());
    Steps(10);
    EXPECT_NEAR(weapon->transform().position().y, 4.0f, 0.01f);
    scene.Destroy(weapon->GetComponent<FixedJoint>());
    scene.FlushDestroyed();
    // 0.4 s of free fall is about 0.8, which takes the weapon from 4 to roughly 3.2, below the
    // bound. Had the joint stayed in the world, the height would still be 4.
    Steps(20);
    EXPECT_LT(weapon->transform().position().y, 3.5f);
}

TEST_F(ScenePhysicsTest, ConfigurableJointFromATemplateDrivesToItsTarget) {
    auto tpl = Template::Parse(R"({
        "name": "Turret",
        "components": [
            {"type": "Rigidbody", "mass": 4, "useGravity": false},
            {"type": "BoxCollider", "size": [1, 0.5, 2], "center": [0, 0.25, 0]},
            {"type": "ConfigurableJoint", "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
             "angularXDrive": {"positionSpring": 500}, "angularYZDrive": {"positionSpring": 500, "maximumForce": 1e38},
             "targetRotation": [0, 0, 0, 1]}
        ]
    })", "Prefab/Test/Turret.json");
    ASSERT_TRUE(tpl);
    GameObject* turret = Instantiate(*tpl, scene, nullptr);
    auto* joint = turret->GetComponent<ConfigurableJoint>();
    ASSERT_NE(joint, nullptr);
    // 1e38 would fit in a float, so infinity here shows that the loader turns such a huge limit
    // into no limit at all.
    EXPECT_TRUE(std::isinf(joint->angularYZDrive().maximumForce));
    EXPECT_FLOAT_EQ(joint->angularXDrive().positionSpring, 500.0f);
    Quat heading = math::LookRotation({1, 0, 0});
    // The joint takes the inverse of the rotation wanted in the world; given the heading itself,
    // the turret would turn the other way.
    joint->SetTargetRotation(glm::inverse(heading));
    Steps(100);
    Vec3 forward = turret->transform().forward();
    // A dot product above 0.99 means the turret points within about 8 degrees of the target.
    EXPECT_GT(glm::dot(forward, Vec3(1, 0, 0)), 0.99f);
    EXPECT_NEAR(glm::length(turret->transform().position()), 0.0f, 0.01f);  // its anchor is locked
}

TEST_F(ScenePhysicsTest, JointWithoutABodyOnItsObjectSaysSo) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    GameObject* lonely = scene.CreateObject("Lonely");
    lonely->AddComponent<FixedJoint>();
    // Removed before the checks: a failed ASSERT leaves the function at once, and the sink would
    // be left holding a reference to a dead vector.
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Lonely"), std::string::npos);
    // The joint has no body to act on, and stepping the world with it must still work.
    Steps(2);
}

TEST_F(ScenePhysicsTest, CallbacksMayDestroyWhatTheyTouch) {
    // A bullet that destroys itself and what it hits on the first contact.
    struct Bomb : Component {
        Scene* scene = nullptr;
        int hits = 0;
        void OnCollisionEnter(const Collision& c) override {
            ++hits;
            scene->DestroyImmediate(c.gameObject);
            // Destroying its own object ends this component while its method is running, so this
            // has to be the last statement; the count and the other object come first.
            scene->DestroyImmediate(&gameObject());
        }
    };
    Floor();
    Box("Target", {0, 0.5f, 0}, Vec3(1), true);
    GameObject* bomb = Box("Bomb", {0, 3, 0}, Vec3(0.5f), true);
    // A Ref turns false once its target is destroyed, so the loop and the check below can test it,
    // where a raw pointer would dangle.
    Ref<Bomb> b = bomb->AddComponent<Bomb>();
    b->scene = &scene;
    for (int i = 0; i < 60 && b; ++i) Physics::Step();
    EXPECT_FALSE(b);
    EXPECT_EQ(scene.Find("Target"), nullptr);
    // Steps on with both objects gone, to show that the world keeps nothing of the contact that
    // destroyed them.
    Steps(5);
}

TEST_F(ScenePhysicsTest, NestedBoxerOfComponentsStandsAndTurns) {
    Floor();
    fftest::SceneBoxer boxer = fftest::BuildSceneBoxer(scene, {0, 0, 0});
    Transform& head = boxer.parts[fftest::Head]->transform();
    float start = head.position().y;
    float lowest = start;
    // 500 steps are 10 s. The lowest height on the way is kept, so a boxer that sags and gets up
    // again is caught as well.
    for (int i = 0; i < 500; ++i) {
        Physics::Step();
        lowest = std::min(lowest, head.position().y);
    }
    EXPECT_GT(lowest, 0.85f * start);
    // The height check alone would miss a NaN: std::min(lowest, NaN) compares false and returns
    // the old value.
    for (GameObject* part : boxer.parts) EXPECT_TRUE(math::IsFinite(part->transform().position())) << part->name();
    // The root joint's target turns the whole character, as the controller's heading does.
    auto* rootJoint = boxer.parts[fftest::Root]->GetComponent<ConfigurableJoint>();
    // The inverse of the heading, as for the turret above. Only the root joint is told; the torso
    // has to follow through the joints between them.
    rootJoint->SetTargetRotation(glm::inverse(math::LookRotation({1, 0, 0})));
    Steps(150);
    EXPECT_GT(glm::dot(boxer.parts[fftest::Body]->transform().forward(), Vec3(1, 0, 0)), 0.98f);
    EXPECT_GT(head.position().y, 0.85f * start);
}

TEST_F(ScenePhysicsTest, ColliderMovedToAnotherBodyBetweenStepsJoinsIt) {
    GameObject* left = Box("Left", {-3, 5, 0}, Vec3(1), true);
    GameObject* right = Box("Right", {3, 5, 0}, Vec3(1), true);
    // Has no body of its own, so its collider belongs to the nearest body above it, at first the
    // left one.
    GameObject* lid = Box("Lid", {-3, 6, 0}, Vec3(0.5f), false, &left->transform());
    auto* box = lid->GetComponent<BoxCollider>();
    Steps(2);
    ASSERT_EQ(box->attachedRigidbody(), left->GetComponent<Rigidbody>());
    lid->transform().SetParent(&right->transform(), false);
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), right->GetComponent<Rigidbody>());
    RaycastHit hit;
    // The ray starts from wherever the lid now is, so the test does not depend on how the new
    // parent places it.
    ASSERT_TRUE(Physics::Raycast(lid->transform().position() + Vec3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, right->GetComponent<Rigidbody>());
    // And a body put on the collider's own object takes it from the one above.
    auto* own = lid->AddComponent<Rigidbody>();
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), own);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The moved-by-code test without its arc cosine must answer as the angle it stands for.
bool MovedByAngle(const Vec3& a, const Quat& qa, const Vec3& b, const Quat& qb) {
    return glm::distance(a, b) > 1e-4f || math::Angle(qa, qb) > 1e-3f;
}

TEST(MovedByCodeTest, AnswersAsTheDistanceAndAngleItStandsFor) {
    const Quat turned = math::AngleAxis(37.0f, glm::normalize(Vec3(1, 2, -0.5f)));
    // The same rotation put back together from a parent and a local rotation: only rounding apart.
    const Quat parent = math::AngleAxis(71.0f, glm::normalize(Vec3(-0.3f, 1, 0.2f)));
    // Multiplying by the parent's inverse and then by the parent gives the same rotation on paper;
    // in floats the last bits can differ, as they do when a pose is read back through a hierarchy.
    const Quat rebuilt = glm::normalize(parent * (glm::inverse(parent) * turned));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 b;
        Quat qb;
    } cases[] = {
        {"the same pose", Vec3(0), turned},
        {"the same rotation, the other sign", Vec3(0), -turned},
        {"only rounding apart", Vec3(0), rebuilt},
        {"half the angle tolerance", Vec3(0), turned * math::AngleAxis(5e-4f, Vec3(0, 1, 0))},
        {"twice the angle tolerance", Vec3(0), turned * math::AngleAxis(2e-3f, Vec3(0, 1, 0))},
        {"a tenth of a degree", Vec3(0), turned * math::AngleAxis(0.1f, Vec3(1, 0, 0))},
        {"a half turn", Vec3(0), turned * math::AngleAxis(180.0f, Vec3(0, 0, 1))},
        {"not normalised", Vec3(0), turned * 3.0f},
        {"within the distance", Vec3(5e-5f, 0, 0), turned},
        {"past the distance", Vec3(0, 2e-4f, 0), turned},
        {"a NaN rotation", Vec3(0), Quat(nan, 0, 0, 0)},
        {"a NaN position", Vec3(nan, 0, 0), turned},
    };
    // The expected answer is computed by MovedByAngle, not written in the table, so odd input such
    // as a NaN or an unnormalised rotation must also be judged alike by both.
    for (const Case& c : cases) {
        EXPECT_EQ(MovedByCode(Vec3(0), turned, c.b, c.qb), MovedByAngle(Vec3(0), turned, c.b, c.qb)) << c.name;
    }

    // Rotations a rounding or a few hundredths of a degree apart, where the two tests could part.
    std::mt19937 rng(7);
    // The small turns reach 0.05 degrees either way, 50 times the tolerance, so they fall on both
    // sides of the limit.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), tiny(-0.05f, 0.05f);
    int moved = 0, stayed = 0;
    for (int i = 0; i < 20000; ++i) {
        Vec3 axis(unit(rng), unit(rng), unit(rng));
        // An axis this short cannot be normalised reliably, so the round is skipped and adds to
        // neither count.
        if (glm::length(axis) < 1e-3f) continue;
        Quat q = math::AngleAxis(180.0f * unit(rng), glm::normalize(axis));
        Quat p = math::AngleAxis(180.0f * unit(rng), glm::normalize(Vec3(unit(rng), 1, unit(rng))));
        // Odd rounds rebuild q through p, which leaves only rounding; even rounds turn it by a
        // small angle. The first kind mostly counts as stayed, the second mostly as moved.
        Quat near = i % 2 ? glm::normalize(p * (glm::inverse(p) * q)) : q * math::AngleAxis(tiny(rng), Vec3(0, 0, 1));
        bool expected = MovedByAngle(Vec3(0), q, Vec3(0), near);
        ASSERT_EQ(MovedByCode(Vec3(0), q, Vec3(0), near), expected) << i;
        (expected ? moved : stayed)++;
    }
    // Both answers came up often, so the sweep tested the edge rather than one side of it.
    EXPECT_GT(moved, 1000);
    EXPECT_GT(stayed, 1000);
}

}  // namespace
}  // namespace engine
