/*
 * Plays small scenes in a PhysicsWorld and checks the contact events that a step leaves behind.
 * Events describe the last step alone, so a test changes the world, calls Step and reads the list
 * before stepping again. TypesFor narrows that list to one pair, and StepsUntil repeats the cycle
 * until a wanted type turns up. Tests of a single scene use the fixture's shared world_ and take a
 * collider's id from lastCollider_ before the next helper overwrites it, while tests that loop
 * over cases build a new world per case so no contact carries over.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::ColliderId;
using engine::ContactEvent;
using engine::ContactEventType;
using Type = engine::ContactEventType;

// Adds pair lookups to the shared fixture. The helpers hold no state of their own: they read
// whatever world_ reported last, so their answers change with each Step.
class ContactTest : public PhysicsTest {
protected:
    // The types reported for the pair (a, b) in the last step, in order.
    std::vector<Type> TypesFor(ColliderId a, ColliderId b) const {
        // Accepts the pair either way round, since a caller can't know which collider the world
        // reports as A. Repeats are kept, so comparing the result with a one-element vector also
        // proves that the event came once.
        std::vector<Type> out;
        for (const ContactEvent& e : world_.ContactEvents()) {
            if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a)) out.push_back(e.type);
        }
        return out;
    }

    // Steps until the pair reports `type`; returns the step count or -1.
    int StepsUntil(ColliderId a, ColliderId b, Type type, int limit) {
        // Steps before it looks, so an event left from before the call doesn't count and the
        // smallest success is 1. It returns without stepping further, which lets the caller read
        // the details of the matching event from world_.
        for (int i = 1; i <= limit; ++i) {
            world_.Step();
            auto types = TypesFor(a, b);
            if (std::find(types.begin(), types.end(), type) != types.end()) return i;
        }
        return -1;
    }

    ColliderId FloorCollider() {
        Floor();
        return lastCollider_;
    }
};

TEST_F(ContactTest, LandingEntersThenStaysThenLiftingExits) {
    // Must be fetched before the box is made, because Box replaces lastCollider_ with its own
    // collider.
    ColliderId floor = FloorCollider();
    // The 1 m box has its underside at 1.5 m. It needs about 0.55 s to fall, or 28 steps of 0.02
    // s, so the limit of 100 below leaves ample room.
    BodyId box = Box({0, 2.0f, 0}, Vec3(1));
    ColliderId boxCollider = lastCollider_;
    int landed = StepsUntil(boxCollider, floor, Type::CollisionEnter, 100);
    ASSERT_GT(landed, 0);
    // Points into the world's event list, so everything read through it comes before the next
    // Step.
    const ContactEvent* enter = nullptr;
    for (const auto& e : world_.ContactEvents()) {
        if (e.type == Type::CollisionEnter) enter = &e;
    }
    // Has to be an ASSERT: the lines below dereference the pointer, and an EXPECT would carry on
    // with null.
    ASSERT_NE(enter, nullptr);
    // The impact speed of a 1.5 m fall, from before the solver stopped the box.
    EXPECT_NEAR(glm::length(enter->relativeVelocity), std::sqrt(2 * 9.81f * 1.5f), 0.4f);
    // Without this an event with no contact points would pass, as the loop below would check
    // nothing.
    ASSERT_FALSE(enter->contacts.empty());
    for (const auto& p : enter->contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        // Normals point from b toward a.
        float up = enter->colliderA == boxCollider ? 1.0f : -1.0f;
        EXPECT_NEAR(p.normal.y, up, 0.01f);
    }
    // Comparing whole vectors asks for exactly one Stay per step: a gap, a second Enter or a
    // doubled event at rest all fail.
    for (int i = 0; i < 20; ++i) {
        world_.Step();
        EXPECT_EQ(TypesFor(boxCollider, floor), std::vector<Type>{Type::CollisionStay}) << "step " << i;
    }
    // At 6 m/s the box rises almost 0.12 m in the first step and would need about 1.2 s, or 61
    // steps, to come down. It can't land again within the few steps checked here.
    world_.SetVelocity(box, {0, 6, 0});
    EXPECT_GT(StepsUntil(boxCollider, floor, Type::CollisionExit, 10), 0);
    // The exit belongs to a single step; one step later the pair must be silent.
    world_.Step();
    EXPECT_TRUE(TypesFor(boxCollider, floor).empty());
}

TEST_F(ContactTest, TriggerReportsEnterAndExitAndNeverPushes) {
    BodyId volume = Box({0, 0, 0}, Vec3(2), BodyType::Static);
    // Edits a copy and hands it back through SetColliderDef, so the world learns of the change of
    // kind.
    engine::ColliderDef c = *world_.GetColliderDef(lastCollider_);
    c.isTrigger = true;
    world_.SetColliderDef(lastCollider_, c);
    ColliderId trigger = lastCollider_;
    engine::BodyDef def;
    // The ball moves 0.1 m a step. Its front, at -2.75, meets the volume's face at -1 after about
    // 18 steps, and its back clears the face at +1 after about 43. The 60 steps below therefore
    // cover the whole passage and end near x = 3.
    def.position = {-3, 0, 0};
    def.useGravity = false;
    BodyId ball = world_.CreateBody(def);
    engine::ColliderDef bc;
    bc.shape = engine::ShapeType::Sphere;
    bc.radius = 0.25f;
    ColliderId ballCollider = world_.AddCollider(ball, bc);
    world_.SetVelocity(ball, {5, 0, 0});
    std::vector<Type> seen;
    for (int i = 0; i < 60; ++i) {
        world_.Step();
        for (Type t : TypesFor(trigger, ballCollider)) {
            // Folds a run of equal types into one entry, so the many Stay events count once. A
            // second entry into the volume would still show up as extra elements.
            if (seen.empty() || seen.back() != t) seen.push_back(t);
        }
    }
    EXPECT_EQ(seen, (std::vector<Type>{Type::TriggerEnter, Type::TriggerStay, Type::TriggerExit}));
    // A solid volume would have stopped or slowed the ball; a trigger must leave its speed as it
    // was.
    EXPECT_NEAR(world_.GetVelocity(ball).x, 5.0f, 1e-3f);
    EXPECT_TRUE(world_.IsValid(volume));
}

TEST_F(ContactTest, TriggerOnABodyWithSolidsFollowsItAndIgnoresTheBodyItself) {
    ColliderId floor = FloorCollider();
    // A torso-like body with a pick-up sensor around it, like a fighter's.
    engine::BodyDef def;
    // The fall of 2.5 m to rest takes about 36 steps, well inside the 100 below. Were the 1 m
    // sensor solid, the body would come to rest at y = 1 and not at 0.5.
    def.position = {0, 3, 0};
    BodyId torso = world_.CreateBody(def);
    ColliderId solid = world_.AddCollider(torso, engine::ColliderDef{});
    engine::ColliderDef sensorDef;
    sensorDef.shape = engine::ShapeType::Sphere;
    sensorDef.radius = 1.0f;
    sensorDef.isTrigger = true;
    ColliderId sensor = world_.AddCollider(torso, sensorDef);
    // The near face of the loot is at x = 2.75. The sensor reaches x = 1 while the torso stands at
    // the origin, and 3.4 once the torso is moved to 2.4, so the enter event shows that the sensor
    // went along.
    BodyId loot = Box({3, 0.25f, 0}, Vec3(0.5f), BodyType::Dynamic, 0.5f);
    ColliderId lootCollider = lastCollider_;
    EXPECT_TRUE(world_.IsContinuous(torso));  // the sensor does not make the body a compound
    for (int i = 0; i < 100; ++i) {
        world_.Step();
        EXPECT_TRUE(TypesFor(sensor, solid).empty());
    }
    EXPECT_NEAR(world_.GetPosition(torso).y, 0.5f, 0.05f);  // the sensor never held it up
    world_.SetPose(torso, {2.4f, 0.5f, 0}, engine::math::Identity());
    EXPECT_GT(StepsUntil(sensor, lootCollider, Type::TriggerEnter, 5), 0);
    EXPECT_TRUE(world_.IsValid(loot));
    // The sensor also overlaps the floor it stands on.
    EXPECT_FALSE(TypesFor(sensor, floor).empty());
}

TEST_F(ContactTest, LeavingTheWorldEndsEveryPairWithAnExitOnTheNextStep) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the world
        // and both ids as arguments.
        void (*leave)(PhysicsWorld&, BodyId, ColliderId);
    };
    const Case cases[] = {
        {"collider disabled", [](PhysicsWorld& w, BodyId, ColliderId c) { w.SetColliderEnabled(c, false); }},
        {"collider removed", [](PhysicsWorld& w, BodyId, ColliderId c) { w.RemoveCollider(c); }},
        {"body disabled", [](PhysicsWorld& w, BodyId b, ColliderId) { w.SetBodyEnabled(b, false); }},
        {"body destroyed", [](PhysicsWorld& w, BodyId b, ColliderId) { w.DestroyBody(b); }},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        AddFloor(world);
        engine::BodyDef def;
        // A 1 m box centred at 0.5 starts on the floor, so ten steps are enough to have a standing
        // contact to end.
        def.position = {0, 0.5f, 0};
        BodyId box = world.CreateBody(def);
        ColliderId collider = world.AddCollider(box, engine::ColliderDef{});
        for (int i = 0; i < 10; ++i) world.Step();
        // Acts between two steps. The exit is therefore expected from the following Step, even
        // where the collider or its body no longer exists by then; the loop below just compares
        // ids and never looks the collider up.
        c.leave(world, box, collider);
        world.Step();
        int exits = 0, others = 0;
        for (const auto& e : world.ContactEvents()) {
            bool mine = e.colliderA == collider || e.colliderB == collider;
            if (mine && e.type == Type::CollisionExit) ++exits;
            if (mine && e.type != Type::CollisionExit) ++others;
        }
        EXPECT_EQ(exits, 1) << c.name;
        EXPECT_EQ(others, 0) << c.name;
        world.Step();
        for (const auto& e : world.ContactEvents()) EXPECT_NE(e.colliderA, collider) << c.name;
    }
}

TEST_F(ContactTest, ChangingATouchingColliderKeepsItsContactUnlessItsKindChanges) {
    struct Case {
        const char* name;
        void (*change)(engine::ColliderDef&);
        // Compared in order: a collider that turns into a trigger must first end its solid contact
        // and then enter as a trigger. A resize must give a single Stay, with no exit and new
        // enter around it.
        std::vector<Type> wanted;
    };
    const Case cases[] = {
        {"resized", [](engine::ColliderDef& c) { c.size = {1.5f, 1.0f, 1.5f}; }, {Type::CollisionStay}},
        {"made a trigger", [](engine::ColliderDef& c) { c.isTrigger = true; }, {Type::CollisionExit, Type::TriggerEnter}},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        BodyId floorBody = AddFloor(world);
        ColliderId floor;
        engine::BodyDef def;
        def.position = {0, 0.5f, 0};
        BodyId body = world.CreateBody(def);
        ColliderId box = world.AddCollider(body, engine::ColliderDef{});
        for (int i = 0; i < 10; ++i) world.Step();
        std::vector<Type> before;
        for (const auto& e : world.ContactEvents()) {
            if (e.colliderA == box || e.colliderB == box) {
                before.push_back(e.type);
                // AddFloor returns the body, not its collider, so the floor's collider id is taken
                // from the other side of the event. The check of its owner below confirms that the
                // partner really is the floor.
                floor = e.colliderA == box ? e.colliderB : e.colliderA;
            }
        }
        ASSERT_EQ(before, std::vector<Type>{Type::CollisionStay}) << c.name;
        EXPECT_EQ(world.GetColliderBody(floor), floorBody) << c.name;
        engine::ColliderDef changed = *world.GetColliderDef(box);
        c.change(changed);
        world.SetColliderDef(box, changed);
        world.Step();
        std::vector<Type> after;
        for (const auto& e : world.ContactEvents()) {
            if (e.colliderA == box || e.colliderB == box) after.push_back(e.type);
        }
        EXPECT_EQ(after, c.wanted) << c.name;
    }
}

TEST_F(ContactTest, PairsEndingInOneStepExitInTheOrderOfTheirColliders) {
    // Dropped from lower and lower heights, the boxes land last-made first, so their manifolds
    // come in the reverse of their colliders' order; the exits must not.
    AddFloor(world_);
    std::vector<BodyId> boxes;
    // The centres start at 3.8, 3.0, 2.2 and 1.4 m, so the undersides fall 3.3 down to 0.9 m. The
    // last box lands after about 21 steps and the first after about 41, both within the 60
    // stepped. A spacing of 2 m keeps the 1 m boxes from touching each other.
    for (int i = 0; i < 4; ++i) boxes.push_back(Box({2.0f * float(i), 0.6f + 0.8f * float(4 - i), 0}, Vec3(1)));
    Steps(60);
    // Lifts all the boxes between the same two steps, so that their contacts end together in one
    // Step and the order of the exits can be compared.
    for (size_t i = 0; i < boxes.size(); ++i) world_.SetPose(boxes[i], {2.0f * float(i), 20, 0}, engine::math::Identity());
    world_.Step();
    std::vector<std::pair<uint64_t, uint64_t>> exits;
    for (const auto& e : world_.ContactEvents()) {
        EXPECT_EQ(e.type, Type::CollisionExit);
        exits.emplace_back(e.colliderA.Key(), e.colliderB.Key());
    }
    // Asks for one exit per box, as an empty or short list would also count as sorted.
    ASSERT_EQ(exits.size(), boxes.size());
    EXPECT_TRUE(std::is_sorted(exits.begin(), exits.end()));
}

TEST_F(ContactTest, ATriggerAddedToASolidBodyLaterFollowsIt) {
    // However the sensor comes to the body, it must be carried wherever the body is moved.
    struct Case {
        const char* name;
        bool resizeTheSolidAfter;
    };
    // The second case alters the solid after the sensor is attached, so a link between sensor and
    // body that is made just once, on adding, would not be enough.
    for (const Case& c : {Case{"added", false}, Case{"added, then the body rebuilt", true}}) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.useGravity = false;
        BodyId torso = world.CreateBody(def);
        ColliderId solid = world.AddCollider(torso, engine::ColliderDef{});
        def.position = {10, 0, 0};
        BodyId loot = world.CreateBody(def);
        ColliderId lootCollider = world.AddCollider(loot, engine::ColliderDef{});
        // Lets the body be simulated before it gets the sensor, which is the late arrival this
        // test is about.
        for (int i = 0; i < 5; ++i) world.Step();
        engine::ColliderDef sensorDef;
        sensorDef.shape = engine::ShapeType::Sphere;
        sensorDef.radius = 1.5f;
        sensorDef.isTrigger = true;
        ColliderId sensor = world.AddCollider(torso, sensorDef);
        if (c.resizeTheSolidAfter) {
            engine::ColliderDef bigger = *world.GetColliderDef(solid);
            bigger.size = Vec3(1.2f);
            world.SetColliderDef(solid, bigger);
        }
        world.Step();
        // From x = 9 the 1.5 m sensor reaches 10.5, past the loot's near face at 9.5. A sensor
        // left behind at the origin would reach 1.5 and never enter.
        world.SetPose(torso, {9, 0, 0}, engine::math::Identity());
        bool entered = false;
        for (int i = 0; i < 3 && !entered; ++i) {
            world.Step();
            for (const auto& e : world.ContactEvents()) {
                bool pair = (e.colliderA == sensor && e.colliderB == lootCollider) || (e.colliderA == lootCollider && e.colliderB == sensor);
                entered |= pair && e.type == Type::TriggerEnter;
            }
        }
        EXPECT_TRUE(entered) << c.name;
    }
}

TEST_F(ContactTest, JointedBodiesDoNotTouchUnlessAsked) {
    for (bool enable : {false, true}) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.useGravity = false;
        BodyId a = world.CreateBody(def);
        ColliderId ca = world.AddCollider(a, engine::ColliderDef{});
        def.position = {0.9f, 0, 0};  // overlapping by 0.1
        BodyId b = world.CreateBody(def);
        ColliderId cb = world.AddCollider(b, engine::ColliderDef{});
        // The joint is made before the first Step, so the overlapping pair never has a step in
        // which it is free to touch.
        engine::FixedJointDef joint;
        joint.body = b;
        joint.connectedBody = a;
        joint.enableCollision = enable;
        world.CreateFixedJoint(joint);
        world.Step();
        bool touched = false;
        for (const auto& e : world.ContactEvents()) touched |= (e.colliderA == ca || e.colliderB == ca) && (e.colliderA == cb || e.colliderB == cb);
        EXPECT_EQ(touched, enable);
    }
}

TEST_F(ContactTest, EventOrderIsTheSameOnEveryRun) {
    // Builds the whole scene afresh on each call. Ids are given out in the same creation order, so
    // the keys in two logs can be compared directly.
    auto run = [] {
        PhysicsWorld world;
        AddFloor(world);
        for (int i = 0; i < 8; ++i) {
            engine::BodyDef def;
            // Shifts the boxes sideways by 0, 0.4 and 0.8 m in turn, with 0.2 m of air between
            // them, so the pile lands unevenly and gives many pairs to put in order.
            def.position = {0.4f * float(i % 3), 0.6f + 1.2f * float(i), 0};
            BodyId b = world.CreateBody(def);
            world.AddCollider(b, engine::ColliderDef{});
        }
        std::vector<std::tuple<int, uint64_t, uint64_t>> log;
        for (int s = 0; s < 150; ++s) {
            world.Step();
            for (const auto& e : world.ContactEvents()) log.emplace_back(int(e.type), e.colliderA.Key(), e.colliderB.Key());
        }
        return log;
    };
    auto first = run();
    // Two empty logs would be equal and prove nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace fftest
