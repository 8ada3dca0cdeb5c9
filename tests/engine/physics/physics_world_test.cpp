/*
 * Tests how bodies move, how their colliders and layers affect them, and how the world copes with
 * stale handles and bad numbers. Most tests create bodies, apply a change, advance the world by
 * fixed steps of 0.02 s and compare the result with a value worked out by hand. Those tests share
 * the fixture's world_, while the blow-up and repeat-run tests build worlds of their own so that
 * no run inherits state from another. The blow-up test also reaches through to the native Bullet
 * objects to corrupt a body in the middle of a step.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::ForceMode;
using engine::Quat;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FallsUnderGravityAndRestsOnTheFloor) {
    Floor();
    BodyId box = Box({0, 5, 0}, Vec3(1));
    Steps(25);  // 0.5 s of free fall: 0.5 g t² = 1.23 m
    EXPECT_NEAR(world_.GetPosition(box).y, 5.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_NEAR(world_.GetVelocity(box).y, -9.81f * 0.5f, 0.1f);
    Steps(150);
    // A unit box resting on a floor whose top is at y = 0 has its centre at 0.5.
    EXPECT_NEAR(world_.GetPosition(box).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(world_.GetVelocity(box)), 0.0f, 0.05f);
}

// The four modes differ in whether mass and step length enter the result. For this push they give
// 0.1, 0.2, 5 and 10 m/s in table order: Force uses both, Acceleration only the step, Impulse only
// the mass, VelocityChange neither.
TEST_F(BodyTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for a push of 10 on a 2 kg body over one 0.02 s step
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        engine::BodyDef def;
        def.mass = 2.0f;
        def.useGravity = false;
        def.angularDrag = 0;
        BodyId body = world_.CreateBody(def);
        world_.AddCollider(body, engine::ColliderDef{});
        world_.AddForce(body, {10, 0, 0}, c.mode);
        world_.Step();
        EXPECT_NEAR(world_.GetVelocity(body).x, c.expectedDv, c.expectedDv * 0.01f) << int(c.mode);
        // Held forces last one step only.
        world_.Step();
        // A force still held in the second step would double the first case from 0.1 to 0.2. For
        // the last two modes the check shows that the push is not applied again.
        EXPECT_NEAR(world_.GetVelocity(body).x, c.expectedDv, c.expectedDv * 0.01f) << int(c.mode);
        // Every case creates its body at the same default position, so the old one must go before
        // the next appears inside it.
        world_.DestroyBody(body);
    }
}

TEST_F(BodyTest, TorqueAndOffCentreForceSpinTheBody) {
    engine::BodyDef def;
    def.useGravity = false;
    def.angularDrag = 0;
    BodyId body = world_.CreateBody(def);
    world_.AddCollider(body, engine::ColliderDef{});
    world_.AddTorque(body, {0, 3, 0}, ForceMode::VelocityChange);
    world_.Step();
    // VelocityChange skips the inertia, so the torque value turns up directly as 3 rad/s about y.
    EXPECT_NEAR(world_.GetAngularVelocity(body).y, 3.0f, 0.01f);
    // Clears the first spin so that the axis measured below comes from the impulse alone.
    world_.SetAngularVelocity(body, Vec3(0));
    // An impulse off the centre turns the body about r × F.
    world_.AddForceAtPosition(body, {0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    world_.Step();
    Vec3 w = world_.GetAngularVelocity(body);
    // Here r × F is (0.5, 0, 0) × (0, 0, 1) = (0, -0.5, 0), so the body must turn about -y. Only
    // the direction is compared, since the spin's size depends on the inertia.
    Vec3 expectedAxis = glm::normalize(glm::cross(Vec3(0.5f, 0, 0), Vec3(0, 0, 1)));
    EXPECT_GT(glm::dot(glm::normalize(w), expectedAxis), 0.99f);
    EXPECT_NEAR(world_.GetVelocity(body).z, 1.0f, 0.01f);
}

TEST_F(BodyTest, DragDampsVelocityAsOnePlusDragTimesStepPerStep) {
    engine::BodyDef def;
    def.useGravity = false;
    def.drag = 2.0f;
    BodyId body = world_.CreateBody(def);
    world_.AddCollider(body, engine::ColliderDef{});
    world_.SetVelocity(body, {10, 0, 0});
    Steps(50);
    // Two substeps of 0.01 s per step: v /= (1 + 2·0.01) each.
    float expected = 10.0f * std::pow(1.0f / 1.02f, 100.0f);
    // Fifty steps make 100 substeps, and 10 / 1.02^100 is about 1.38 m/s.
    EXPECT_NEAR(world_.GetVelocity(body).x, expected, expected * 0.01f);
    world_.SetDrag(body, 0.0f);
    Vec3 before = world_.GetVelocity(body);
    Steps(10);
    // With drag and gravity both off nothing changes the speed, so it must hold still to within
    // 1e-4.
    EXPECT_NEAR(world_.GetVelocity(body).x, before.x, 1e-4f);
}

// The target is set before every step, and the body's velocity must come from the distance between
// targets. That velocity is what lets the contact push the crate along.
TEST_F(BodyTest, KinematicBodyFollowsItsTargetAndPushesDynamicBodies) {
    Floor();
    BodyId pusher = Box({-2, 0.5f, 0}, Vec3(1), BodyType::Kinematic);
    BodyId crate = Box({0, 0.5f, 0}, Vec3(1), BodyType::Dynamic, 1.0f);
    for (int i = 1; i <= 100; ++i) {
        // Moves the target from x = -1.96 to 2.0 in 100 steps of 0.04. The pusher has 1 m to cover
        // before its face meets the crate's.
        world_.SetKinematicTarget(pusher, {-2.0f + 0.04f * float(i), 0.5f, 0}, engine::math::Identity());
        world_.Step();
    }
    EXPECT_NEAR(world_.GetPosition(pusher).x, 2.0f, 1e-4f);
    EXPECT_NEAR(world_.GetVelocity(pusher).x, 2.0f, 0.01f);  // 0.04 m per 0.02 s step
    // Two touching unit boxes have centres 1 m apart, so the crate should end near x = 3 or
    // beyond. The bound of 2.9 leaves room for slight overlap at the contact.
    EXPECT_GT(world_.GetPosition(crate).x, 2.9f);            // pushed ahead of it
    EXPECT_NEAR(world_.GetPosition(pusher).y, 0.5f, 1e-4f);  // gravity never moves it
}

TEST_F(BodyTest, KinematicSwitchFreezesAndReleasesTheBody) {
    BodyId box = Box({0, 5, 0}, Vec3(1));
    Steps(10);
    world_.SetKinematic(box, true);
    EXPECT_TRUE(world_.IsKinematic(box));
    // Read after the switch, so the 20 steps that follow must leave exactly this height, although
    // the box was falling a moment before.
    float y = world_.GetPosition(box).y;
    Steps(20);
    EXPECT_FLOAT_EQ(world_.GetPosition(box).y, y);
    EXPECT_FALSE(world_.IsContinuous(box));
    world_.SetKinematic(box, false);
    Steps(10);
    // Ten steps are 0.2 s, in which a body starting at rest falls about 0.2 m. Continuous
    // collision, off while the body was kinematic, must be back as well.
    EXPECT_LT(world_.GetPosition(box).y, y - 0.1f);
    EXPECT_TRUE(world_.IsContinuous(box));
    // A static body never turns dynamic.
    BodyId wall = Box({5, 0, 0}, Vec3(1), BodyType::Static);
    world_.SetKinematic(wall, false);
    EXPECT_EQ(world_.GetBodyType(wall), BodyType::Static);
}

// Bullet keeps a body's transform at its centre of mass, while GetPosition reports the body's own
// origin. Moving the collider's centre shifts the former, so the change has to be compensated or
// the body would appear to jump. The 30 degree turn makes sure that the offset is rotated too.
TEST_F(BodyTest, ResizingAColliderKeepsPoseAndVelocity) {
    engine::BodyDef def;
    def.useGravity = false;
    def.position = {1, 2, 3};
    def.rotation = engine::math::Euler(0, 30, 0);
    BodyId body = world_.CreateBody(def);
    engine::ColliderDef c;
    c.center = {0, 0.5f, 0};
    engine::ColliderId collider = world_.AddCollider(body, c);
    world_.SetVelocity(body, {1, 0, 0});
    c.center = {0.3f, -0.2f, 0.1f};
    c.size = {2, 0.5f, 0.5f};
    world_.SetColliderDef(collider, c);
    EXPECT_NEAR(glm::distance(world_.GetPosition(body), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_LT(engine::math::Angle(world_.GetRotation(body), def.rotation), 0.01f);
    EXPECT_NEAR(world_.GetVelocity(body).x, 1.0f, 1e-5f);
    // The centre of mass follows the collider's centre.
    Vec3 expectedCom = Vec3(1, 2, 3) + def.rotation * c.center;
    // The offset (0.3, -0.2, 0.1) is in body space. Turning it about y mixes x and z and leaves y
    // at -0.2, so the centre of mass lies at height 1.8.
    EXPECT_NEAR(glm::distance(world_.GetWorldCenterOfMass(body), expectedCom), 0.0f, 1e-4f);
    EXPECT_EQ(world_.GetColliderDef(collider)->size, c.size);
}

TEST_F(BodyTest, TwoCollidersMakeOneCompoundBodyCentredBetweenThem) {
    engine::BodyDef def;
    def.useGravity = false;
    BodyId body = world_.CreateBody(def);
    engine::ColliderDef c;
    c.center = {-1, 0, 0};
    world_.AddCollider(body, c);
    c.center = {1, 0, 0};
    world_.AddCollider(body, c);
    // Equal boxes centred at x = -1 and x = 1 average to the body's origin.
    EXPECT_NEAR(glm::length(world_.GetWorldCenterOfMass(body)), 0.0f, 1e-4f);
    EXPECT_FALSE(world_.IsContinuous(body));  // Bullet never sweeps a compound
    world_.SetVelocity(body, {0, 0, 1});
    Steps(5);
    // Five steps of 0.02 s at 1 m/s cover 0.1 m.
    EXPECT_NEAR(world_.GetPosition(body).z, 0.1f, 1e-3f);
}

TEST_F(BodyTest, DisabledBodyLeavesTheWorldAndComesBackAsItWas) {
    Floor();
    BodyId box = Box({0, 0.5f, 0}, Vec3(1));
    Steps(20);
    world_.SetBodyEnabled(box, false);
    Steps(20);
    EXPECT_NEAR(world_.GetPosition(box).y, 0.5f, 0.02f);  // not simulated while away
    EXPECT_TRUE(world_.Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u).has_value());  // the floor only
    EXPECT_NEAR(world_.Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u)->point.y, 0.0f, 1e-3f);
    world_.SetBodyEnabled(box, true);
    // No step runs between enabling and casting, so the body must be visible to queries at once.
    // The ray now stops at the box's top, y = 1, instead of the floor.
    EXPECT_NEAR(world_.Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u)->point.y, 1.0f, 1e-3f);
}

TEST_F(BodyTest, LayerMatrixDecidesWhichBodiesCollide) {
    Floor(kGroundLayer);
    BodyId a = Box({0, 0.5f, 0}, Vec3(1), BodyType::Dynamic, 1.0f, 3);
    BodyId b = Box({0, 3.0f, 0}, Vec3(1), BodyType::Dynamic, 1.0f, 4);
    world_.SetLayerCollision(3, 4, false);
    // Asks with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_FALSE(world_.LayersCollide(4, 3));
    Steps(100);
    EXPECT_NEAR(world_.GetPosition(b).y, 0.5f, 0.05f);  // fell through a onto the floor
    EXPECT_NEAR(world_.GetPosition(a).y, 0.5f, 0.05f);
    // Turning the pair back on at run time separates them again.
    world_.SetPose(b, {0, 3.0f, 0}, engine::math::Identity());
    world_.SetLayerCollision(3, 4, true);
    Steps(100);
    // Standing on a, whose top is at y = 1, b has its centre at 1.5.
    EXPECT_NEAR(world_.GetPosition(b).y, 1.5f, 0.05f);
}

// A handle must carry more than its slot index, or the old one would match the new body in the
// same slot. Setters called with a stale or null handle do nothing, and getters return a neutral
// value such as zero mass.
TEST_F(BodyTest, StaleAndNullHandlesAreHarmless) {
    BodyId box = Box({0, 0, 0}, Vec3(1));
    engine::ColliderId collider = lastCollider_;
    world_.DestroyBody(box);
    EXPECT_FALSE(world_.IsValid(box));
    EXPECT_FALSE(world_.IsValid(collider));
    BodyId reused = Box({0, 0, 0}, Vec3(1));
    EXPECT_EQ(reused.index, box.index);  // the slot is taken again...
    EXPECT_FALSE(world_.IsValid(box));   // ...but the old handle still names nothing
    world_.SetVelocity(box, {1, 0, 0});
    world_.AddForce(box, {1, 0, 0});
    world_.SetKinematic(box, true);
    world_.SetColliderDef(collider, engine::ColliderDef{});
    world_.DestroyBody(BodyId{});
    // Checked before any step runs, since gravity would give the new body a velocity of its own.
    EXPECT_EQ(world_.GetVelocity(reused), Vec3(0));
    EXPECT_FALSE(world_.IsKinematic(reused));
    EXPECT_EQ(world_.GetMass(box), 0.0f);
    EXPECT_EQ(world_.AddCollider(box, engine::ColliderDef{}), engine::ColliderId{});
    Steps(2);
}

TEST_F(BodyTest, BadValuesAreLoggedAndReplacedBySafeOnes) {
    engine::BodyDef def;
    def.mass = -3.0f;
    def.position = {std::nanf(""), 0, 0};
    BodyId body = world_.CreateBody(def);
    EXPECT_TRUE(Warned("mass"));
    EXPECT_TRUE(Warned("pose"));
    // The negative mass becomes 1 and the pose with a NaN in it falls back to the origin.
    EXPECT_EQ(world_.GetMass(body), 1.0f);
    EXPECT_EQ(world_.GetPosition(body), Vec3(0));
    engine::ColliderDef c;
    c.size = {-1.0f, 0.0f, std::numeric_limits<float>::infinity()};
    engine::ColliderId collider = world_.AddCollider(body, c);
    Vec3 size = world_.GetColliderDef(collider)->size;
    EXPECT_TRUE(engine::math::IsFinite(size));
    // Testing the smallest component covers all three, as a zero or negative size on a single axis
    // is enough to fail.
    EXPECT_GT(std::min({size.x, size.y, size.z}), 0.0f);
    world_.SetMass(body, std::nanf(""));
    EXPECT_EQ(world_.GetMass(body), 1.0f);
    world_.SetVelocity(body, {std::nanf(""), 0, 0});
    world_.AddForce(body, {0, std::numeric_limits<float>::infinity(), 0});
    // Stepping gives any bad number that got into the velocity or the forces the chance to reach
    // the position, where the checks below would see it.
    Steps(5);
    EXPECT_TRUE(engine::math::IsFinite(world_.GetPosition(body)));
    EXPECT_TRUE(engine::math::IsFinite(world_.GetVelocity(body)));
}

TEST_F(BodyTest, ABodyThatBlowsUpIsPutBackAtRest) {
    // Each way a solver blow-up can poison a body, done behind the world's back.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*poison)(btRigidBody&);
    };
    const Case cases[] = {
        {"velocity", [](btRigidBody& rb) { rb.setLinearVelocity(btVector3(std::nanf(""), 0, 0)); }},
        {"spin", [](btRigidBody& rb) { rb.setAngularVelocity(btVector3(0, std::nanf(""), 0)); }},
        {"position",
         [](btRigidBody& rb) {
             btTransform t = rb.getWorldTransform();
             t.getOrigin().setZ(std::numeric_limits<float>::infinity());
             rb.setWorldTransform(t);
         }},
        {"rotation",
         [](btRigidBody& rb) {
             btTransform t = rb.getWorldTransform();
             t.getBasis()[1].setX(std::nanf(""));
             rb.setWorldTransform(t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        AddFloor(world);
        auto box = [&world](Vec3 at) {
            engine::BodyDef def;
            def.position = at;
            BodyId id = world.CreateBody(def);
            world.AddCollider(id, engine::ColliderDef{});
            return id;
        };
        BodyId poisoned = box({0, 2, 0});
        BodyId other = box({3, 2, 0});
        for (int i = 0; i < 5; ++i) world.Step();
        // The pose at the end of the last good step, and the one the body must be returned to.
        Vec3 before = world.GetPosition(poisoned);
        btCollisionObject* native = nullptr;
        for (int i = 0; i < world.NativeWorld()->getNumCollisionObjects(); ++i) {
            btCollisionObject* o = world.NativeWorld()->getCollisionObjectArray()[i];
            // Several native objects may carry the same body index, so the second user index must
            // be negative as well for the object to count as the body itself.
            if (o->getUserIndex() == int(poisoned.index) && o->getUserIndex2() < 0) native = o;
        }
        ASSERT_NE(native, nullptr);
        // Drops earlier messages so that the warning found below can only come from the poisoned
        // step.
        warnings_.clear();
        // Inside the step, as the solver would: at the first substep's start.
        struct Poisoning {
            void (*poison)(btRigidBody&);
            btRigidBody* body;
        } poisoning{c.poison, btRigidBody::upcast(native)};
        // Bullet takes a bare function pointer here, so the lambda cannot capture and gets its
        // data through the world's user info. A step has two substeps and the callback runs before
        // each. Clearing the body pointer limits the damage to the first, leaving the world to
        // recover from a single blow.
        auto once = [](btDynamicsWorld* w, btScalar) {
            auto* p = static_cast<Poisoning*>(w->getWorldUserInfo());
            if (p->body) p->poison(*p->body);
            p->body = nullptr;
        };
        // The last argument selects the call before the substep, so the bad value goes through a
        // whole substep of simulation.
        world.NativeWorld()->setInternalTickCallback(once, &poisoning, true);
        world.Step();
        // Must be unhooked before this loop pass ends, because the callback's data is a local
        // variable.
        world.NativeWorld()->setInternalTickCallback(nullptr, nullptr, true);
        EXPECT_TRUE(Warned("non-finite"));
        EXPECT_TRUE(engine::math::IsFinite(world.GetPosition(poisoned)));
        EXPECT_TRUE(engine::math::IsFinite(world.GetRotation(poisoned)));
        EXPECT_LT(glm::distance(world.GetPosition(poisoned), before), 1e-4f);
        // The box was falling at about 1 m/s, so zero shows that the recovery drops the old motion
        // instead of restoring it.
        EXPECT_EQ(world.GetVelocity(poisoned), Vec3(0));
        for (int i = 0; i < 50; ++i) world.Step();
        EXPECT_NEAR(world.GetPosition(poisoned).y, 0.5f, 0.05f);  // and simulates on normally
        // The neighbour lands as usual, so one poisoned body must not spoil the rest of the world.
        EXPECT_NEAR(world.GetPosition(other).y, 0.5f, 0.05f);
    }
}

// Drops six tilted, staggered boxes on one another and compares where they end. Contacts in such a
// pile magnify tiny differences, so any dependence on leftover state or varying order would soon
// show over 200 steps.
TEST_F(BodyTest, SameScriptGivesTheSameRunTwice) {
    auto run = [] {
        PhysicsWorld world;
        AddFloor(world);
        std::vector<BodyId> boxes;
        for (int i = 0; i < 6; ++i) {
            engine::BodyDef def;
            // Even boxes sit at x = 0 and odd ones at 0.3, with heights from 0.6 to 6.1, so they
            // strike each other off centre and topple.
            def.position = {0.3f * float(i % 2), 0.6f + 1.1f * float(i), 0.1f * float(i)};
            def.rotation = engine::math::Euler(0, 17.0f * float(i), 5.0f);
            boxes.push_back(world.CreateBody(def));
            world.AddCollider(boxes.back(), engine::ColliderDef{});
        }
        for (int i = 0; i < 200; ++i) world.Step();
        std::vector<Vec3> out;
        for (BodyId b : boxes) out.push_back(world.GetPosition(b));
        return out;
    };
    std::vector<Vec3> first = run(), second = run();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_LT(glm::distance(first[i], second[i]), 1e-5f) << i;
}

}  // namespace
}  // namespace fftest
