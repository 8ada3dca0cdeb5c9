/*
 * Checks joints by what their bodies do: a scene is built, loaded with a force, torque, speed or
 * sudden pose, stepped, and then measured. Several tests give the same scene different settings
 * and use a new world for each, so that the setting is the sole difference. Break events and
 * applied torques belong to one step, so the loops collect the former and renew the latter around
 * each Step. A joint takes the pose its bodies have at creation as its rest, which is why bodies
 * are placed before the joint is made and moved after it.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::ConfigurableJointDef;
using engine::FixedJointDef;
using engine::JointProjection;
using engine::Quat;
namespace math = engine::math;

using JointTest = PhysicsTest;

TEST_F(JointTest, FixedJointHoldsAWeightAndBreaksAboveItsForce) {
    // A 10 kg weight hangs from the world: the joint carries about 98 N.
    for (float breakForce : {150.0f, 60.0f}) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.mass = 10.0f;
        def.position = {0, 5, 0};
        BodyId weight = world.CreateBody(def);
        world.AddCollider(weight, engine::ColliderDef{});
        // With connectedBody left null the joint ties the weight to the world at its present
        // place.
        FixedJointDef joint;
        joint.body = weight;
        joint.breakForce = breakForce;
        JointId id = world.CreateFixedJoint(joint);
        std::vector<engine::JointBreakEvent> breaks;
        for (int i = 0; i < 50; ++i) {
            world.Step();
            // Collected after each step, because the next one starts a new list of breaks.
            breaks.insert(breaks.end(), world.JointBreakEvents().begin(), world.JointBreakEvents().end());
        }
        if (breakForce > 98.1f) {
            EXPECT_TRUE(breaks.empty());
            EXPECT_TRUE(world.IsValid(id));
            EXPECT_NEAR(world.GetPosition(weight).y, 5.0f, 0.01f);
        } else {
            // Must stop the test on failure, as the lines below index the first event. A size of 1
            // also shows that the break isn't reported again on later steps.
            ASSERT_EQ(breaks.size(), 1u);
            EXPECT_EQ(breaks[0].joint, id);
            EXPECT_EQ(breaks[0].body, weight);
            EXPECT_TRUE(breaks[0].connectedBody.IsNull());
            EXPECT_FLOAT_EQ(breaks[0].breakForce, 60.0f);
            EXPECT_FALSE(world.IsValid(id));
            EXPECT_LT(world.GetPosition(weight).y, 4.0f);  // fell once free
        }
    }
}

TEST_F(JointTest, FixedJointCarriesAHeldObjectAlongWithItsHand) {
    engine::BodyDef def;
    def.useGravity = false;
    BodyId hand = world_.CreateBody(def);
    world_.AddCollider(hand, engine::ColliderDef{});
    // The held body is placed 1 m below the hand and turned by 30 degrees before the joint exists,
    // so that this offset becomes the pose to keep. The definition is reused, which leaves gravity
    // off for it too.
    def.position = {0, -1, 0};
    def.rotation = math::Euler(0, 0, 30);
    BodyId held = world_.CreateBody(def);
    world_.AddCollider(held, engine::ColliderDef{});
    FixedJointDef joint;
    joint.body = held;
    joint.connectedBody = hand;
    world_.CreateFixedJoint(joint);
    world_.SetAngularVelocity(hand, {0, 2, 0});
    Steps(25);
    // The inverse of the hand's rotation brings the held body's rotation into the hand's frame,
    // where it must stay 30 degrees however far the pair has turned. The offset below is measured
    // in the same frame for the same reason.
    Quat relative = glm::inverse(world_.GetRotation(hand)) * world_.GetRotation(held);
    EXPECT_LT(math::Angle(relative, math::Euler(0, 0, 30)), 1.0f);
    Vec3 offset = glm::inverse(world_.GetRotation(hand)) * (world_.GetPosition(held) - world_.GetPosition(hand));
    EXPECT_LT(glm::distance(offset, Vec3(0, -1, 0)), 0.01f);
}

// A 5 kg box floating free of gravity, the body the drive tests hold.
BodyId FloatingBox(PhysicsWorld& world) {
    engine::BodyDef def;
    def.useGravity = false;
    def.mass = 5.0f;
    BodyId body = world.CreateBody(def);
    world.AddCollider(body, engine::ColliderDef{});
    return body;
}

// One body held against the world by a drive only, with no gravity to fight.
class DriveTest : public PhysicsTest {
protected:
    // Leaves connectedBody null, so the world is the other side, and gives both angular drives the
    // same spring so the body resists equally about all axes. The body's pose at creation is the
    // drive's rest. Callers who need the body itself pass bodyOut.
    JointId DrivenBox(float spring, BodyId* bodyOut = nullptr) {
        BodyId body = FloatingBox(world_);
        ConfigurableJointDef j;
        j.body = body;
        j.angularXDrive = j.angularYZDrive = Drive(spring);
        if (bodyOut) *bodyOut = body;
        return world_.CreateConfigurableJoint(j);
    }
};

TEST_F(DriveTest, DriveTurnsTheBodyToTheInverseOfItsTargetRelativeToRest) {
    BodyId body;
    JointId joint = DrivenBox(kBalanceSpring, &body);
    // A heading joint's target is the inverse of the wanted heading.
    Quat heading = math::LookRotation({1, 0, 0});
    world_.SetTargetRotation(joint, glm::inverse(heading));
    Steps(50);
    Vec3 forward = world_.GetRotation(body) * math::kForward;
    // A dot product above 0.999 means the body faces within about 2.6 degrees of +x, after a turn
    // of 90 degrees from its rest.
    EXPECT_GT(glm::dot(forward, Vec3(1, 0, 0)), 0.999f);
    EXPECT_LT(world_.GetDriveError(joint), 0.5f);
}

TEST_F(DriveTest, UnnormalisedTargetsAreNormalisedAndBadOnesBecomeTheRest) {
    BodyId body;
    JointId joint = DrivenBox(kPoseSpring, &body);
    // A pose written as (x, y, z, w) = (0.74, -0.26, 0, 1), as the controller writes it.
    Quat raw(1.0f, 0.74f, -0.26f, 0.0f);
    // The quaternion's length is about 1.27, so the drive has to normalise it for its own use
    // while the getter still returns the written value.
    world_.SetTargetRotation(joint, raw);
    EXPECT_EQ(world_.GetTargetRotation(joint), raw);  // reads back as written
    Steps(50);
    EXPECT_LT(math::Angle(world_.GetRotation(body), glm::inverse(glm::normalize(raw))), 1.0f);
    // A zero quaternion has no direction to normalise. The body is still turned to the earlier
    // pose here, so its return to identity shows that the bad target is replaced by the rest and
    // the old one isn't kept.
    world_.SetTargetRotation(joint, Quat(0, 0, 0, 0));
    EXPECT_TRUE(Warned("target rotation"));
    Steps(50);
    EXPECT_LT(math::Angle(world_.GetRotation(body), math::Identity()), 1.0f);
}

TEST_F(DriveTest, SpringStrengthSetsHowFarATorqueDeflectsTheBody) {
    // A steady torque T against spring k settles at T / k radians.
    for (float spring : {kPoseSpring, kCoreSpring}) {
        PhysicsWorld world;
        BodyId body = FloatingBox(world);
        ConfigurableJointDef j;
        j.body = body;
        j.angularXDrive = j.angularYZDrive = Drive(spring);
        JointId joint = world.CreateConfigurableJoint(j);
        for (int i = 0; i < 150; ++i) {
            // Applied anew before each step, since a torque lasts for one Step. The 150 steps, or
            // 3 s, give the body time to settle before the error is read.
            world.AddTorque(body, {0, 50, 0});
            world.Step();
        }
        // The error is in degrees, so the deflection in radians is converted. The tolerance is 5
        // percent of the expected angle and thus scales with the spring.
        EXPECT_NEAR(world.GetDriveError(joint), 50.0f / spring * math::kRad2Deg, 0.05f * 50.0f / spring * math::kRad2Deg)
            << spring;
    }
}

TEST_F(DriveTest, ForceCapLimitsTheDrive) {
    BodyId body;
    JointId joint = DrivenBox(kPoseSpring, &body);
    // The third value is the maximum force. Both drives get it, as the torque below acts about y
    // and a cap on the x drive alone would not limit it.
    world_.SetAngularDrives(joint, JointDrive{kPoseSpring, 0, 5.0f}, JointDrive{kPoseSpring, 0, 5.0f});
    EXPECT_FLOAT_EQ(world_.GetAngularXDrive(joint).maximumForce, 5.0f);
    for (int i = 0; i < 100; ++i) {
        world_.AddTorque(body, {0, 20, 0});
        world_.Step();
    }
    // Even while the capped drive pushes straight against the torque, 15 of the 20 N·m are left to
    // speed the body up. An uncapped drive would settle at a fixed angle and leave it almost
    // still.
    EXPECT_GT(world_.GetAngularVelocity(body).y, 1.0f);  // 20 N·m beats a 5 N·m cap
}

TEST_F(DriveTest, WeakDriveStaysStableAndSlow) {
    BodyId body;
    JointId joint = DrivenBox(kOffSpring, &body);
    world_.SetTargetRotation(joint, math::Euler(0, 90, 0));
    float fastest = 0;
    for (int i = 0; i < 200; ++i) {
        world_.Step();
        // Tracks the peak over all steps, because a short burst of speed would be gone by the time
        // the loop ends.
        fastest = std::max(fastest, glm::length(world_.GetAngularVelocity(body)));
    }
    EXPECT_LT(fastest, 10.0f);
    EXPECT_LT(world_.GetDriveError(joint), 10.0f);
}

// A joint that locks its anchor and drives its rotation: the drive holds with its own stiffness
// (a steady torque T against spring k settles at T / k), and a break force is judged on what the
// anchor carries, never on the drive's torque, whether it was set at creation or later.
TEST_F(JointTest, LockedJointDrivesAndBreaksOnlyOnItsLoad) {
    struct Case {
        const char* name;
        // At most one of the two is finite in a case, so creation and later setting are tested
        // apart.
        float breakAtCreation, breakLater;  // infinity: none
        Vec3 pull;                          // N on the body while it is twisted
        bool breaks;
    };
    const float none = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"unbreakable", none, none, {0, 0, 0}, false},
        {"breakable, twisted only", 30.0f, none, {0, 0, 0}, false},
        {"made breakable later, twisted only", none, 30.0f, {0, 0, 0}, false},
        {"breakable and pulled", 30.0f, none, {0, 100, 0}, true},
        {"made breakable later and pulled", none, 30.0f, {0, 100, 0}, true},
    };
    const float spring = kPoseSpring, torque = 50.0f;  // the drive carries 50 N·m, above 30
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyId body = FloatingBox(world);
        ConfigurableJointDef j;
        j.body = body;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularXDrive = j.angularYZDrive = Drive(spring);
        j.breakForce = c.breakAtCreation;
        JointId joint = world.CreateConfigurableJoint(j);
        // One step before the break force is set, so the later setting reaches a joint that has
        // already been solved.
        world.Step();
        // Infinity stands for no change, and SetBreakForce is then not called at all.
        if (std::isfinite(c.breakLater)) world.SetBreakForce(joint, c.breakLater);
        int breaks = 0;
        for (int i = 0; i < 150; ++i) {
            world.AddTorque(body, {0, torque, 0});
            world.AddForce(body, c.pull);
            world.Step();
            // Summed over the run, so a joint that breaks twice fails as surely as one that never
            // does.
            breaks += int(world.JointBreakEvents().size());
        }
        EXPECT_EQ(breaks, c.breaks ? 1 : 0);
        EXPECT_EQ(world.IsValid(joint), !c.breaks);
        if (c.breaks) {
            EXPECT_GT(world.GetPosition(body).y, 1.0f);  // pulled away once free
            continue;
        }
        float expected = torque / spring * math::kRad2Deg;
        // The break force must not soften the drive: each joint that holds settles at the same 50
        // / spring radians, whether or not it has a finite limit.
        EXPECT_NEAR(world.GetDriveError(joint), expected, 0.05f * expected);
        EXPECT_LT(glm::length(world.GetPosition(body)), 0.01f);
    }
}

TEST_F(JointTest, LockedLinearAxesKeepTheAnchorsTogether) {
    engine::BodyDef def;
    def.type = BodyType::Static;
    BodyId anchor = world_.CreateBody(def);
    // The static anchor is made from the same definition first; from here on it describes the
    // moving bob.
    def.type = BodyType::Dynamic;
    def.position = {1, 0, 0};
    BodyId bob = world_.CreateBody(def);
    world_.AddCollider(bob, engine::ColliderDef{});
    ConfigurableJointDef j;
    j.body = bob;
    j.connectedBody = anchor;
    j.anchor = {-1, 0, 0};  // at the anchor body's origin
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
    world_.CreateConfigurableJoint(j);
    float worst = 0, lowest = 0;
    for (int i = 0; i < 150; ++i) {
        world_.Step();
        // The joint's anchor carried into the world by the bob's pose. The anchor body stays at
        // the origin, so the length of this vector is the gap between the two sides.
        Vec3 pivot = world_.GetPosition(bob) + world_.GetRotation(bob) * Vec3(-1, 0, 0);
        worst = std::max(worst, glm::length(pivot));
        // Keeps the minimum, as the bob swings up again on the far side. It is let go level with
        // the pivot on a 1 m arm, so the bottom of its arc is at y = -1.
        lowest = std::min(lowest, world_.GetPosition(bob).y);
    }
    EXPECT_LT(worst, 0.02f);
    EXPECT_LT(lowest, -0.95f);  // swung down as a pendulum
}

TEST_F(JointTest, AngularLimitStopsTheBodyAtItsAngle) {
    struct Case {
        JointMotion motion;
        // A negative value marks the free case, which has no angle to stop at and is checked for
        // having turned far instead.
        float expectDegrees;
    };
    const Case cases[] = {{JointMotion::Limited, 30.0f}, {JointMotion::Locked, 0.0f}, {JointMotion::Free, -1.0f}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.useGravity = false;
        BodyId body = world.CreateBody(def);
        world.AddCollider(body, engine::ColliderDef{});
        ConfigurableJointDef j;
        j.body = body;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularYMotion = c.motion;
        j.angularYLimit = 30.0f;
        world.CreateConfigurableJoint(j);
        for (int i = 0; i < 100; ++i) {
            // A steady torque keeps pressing the body against its stop, so the angle read at the
            // end shows a limit that holds under load and not one merely touched in passing.
            world.AddTorque(body, {0, 5, 0});
            world.Step();
        }
        float angle = math::Angle(world.GetRotation(body), math::Identity());
        if (c.expectDegrees >= 0) {
            EXPECT_NEAR(angle, c.expectDegrees, 2.0f) << int(c.motion);
        } else {
            EXPECT_GT(angle, 60.0f) << "free";
        }
    }
}

TEST_F(JointTest, SwingMovesFreelyUpToTheLimitAndStopsThere) {
    // Limits are solved only near them, and as a stop the joint may reach within a substep: a
    // swing keeps its speed inside the range and ends at the limit, slow or fast.
    for (float speed : {2.0f, 5.0f, 20.0f, 60.0f}) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.useGravity = false;
        // With drag off, a loss of speed inside the range can come only from the joint.
        def.angularDrag = 0;
        BodyId body = world.CreateBody(def);
        engine::ColliderDef c;
        c.size = {0.2f, 0.2f, 0.6f};
        world.AddCollider(body, c);
        ConfigurableJointDef j;
        j.body = body;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularXMotion = JointMotion::Limited;
        j.lowAngularXLimit = -20.0f;
        j.highAngularXLimit = 20.0f;
        // Locks the other two axes so that the overall angle measured below is the swing about x.
        j.angularYMotion = j.angularZMotion = JointMotion::Locked;
        world.CreateConfigurableJoint(j);
        world.SetAngularVelocity(body, {speed, 0, 0});
        world.Step();
        // One step of free motion, capped at the stop: 2 rad/s gives 2.3 degrees and 5 rad/s gives
        // 5.7, while 20 and 60 rad/s would give 22.9 and 68.8 and must end at 20. A limit that
        // braked early would show in the slow cases, one that was overshot in the fast ones.
        float expected = std::min(20.0f, speed * 0.02f * math::kRad2Deg);
        EXPECT_NEAR(math::Angle(world.GetRotation(body), math::Identity()), expected, 0.5f) << speed;
        float widest = 0;
        for (int i = 0; i < 50; ++i) {
            world.Step();
            // The widest angle catches both faults at once: a slow swing that never gets to 20
            // degrees and a fast one that passes it in a later step.
            widest = std::max(widest, math::Angle(world.GetRotation(body), math::Identity()));
        }
        EXPECT_NEAR(widest, 20.0f, 0.5f) << speed;
    }
}

TEST_F(JointTest, ProjectionPullsAStretchedJointBack) {
    for (JointProjection mode : {JointProjection::None, JointProjection::PositionAndRotation}) {
        PhysicsWorld world;
        engine::BodyDef def;
        def.useGravity = false;
        BodyId a = world.CreateBody(def);
        world.AddCollider(a, engine::ColliderDef{});
        def.position = {0, -1, 0};
        BodyId b = world.CreateBody(def);
        world.AddCollider(b, engine::ColliderDef{});
        ConfigurableJointDef j;
        j.body = b;
        j.connectedBody = a;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Locked;
        j.projectionMode = mode;
        j.projectionDistance = 0.05f;
        world.CreateConfigurableJoint(j);
        // Set after the joint is made, so the joint still remembers the 1 m offset and finds its
        // body 2 m too low.
        world.SetPose(b, {0, -3, 0}, math::Identity());  // torn 2 m apart
        world.Step();
        // Measured from where a is now, since a is free to move and the joint may pull it toward
        // b.
        float gap = glm::distance(world.GetPosition(b), Vec3(0, -1, 0) + (world.GetPosition(a)));
        if (mode == JointProjection::None) {
            // Without projection one step of solving must leave a good part of the 2 m. This also
            // shows that the small gap in the other case is the projection's work.
            EXPECT_GT(gap, 0.5f);
        } else {
            // The projection distance of 0.05 m plus 1 cm of tolerance.
            EXPECT_LT(gap, 0.06f);
        }
    }
}

TEST_F(JointTest, ProjectionOfAChainPullsEachLinkToWhereItsParentWasPulled) {
    // A chain hanging from a fixed top, every link torn far away: the links are projected in
    // order, so each must end within reach of its parent's projected place, not its old one.
    PhysicsWorld world;
    engine::BodyDef def;
    def.type = BodyType::Static;
    BodyId top = world.CreateBody(def);
    world.AddCollider(top, engine::ColliderDef{});
    def.type = BodyType::Dynamic;
    def.useGravity = false;
    std::vector<BodyId> links;
    BodyId parent = top;
    for (int i = 1; i <= 3; ++i) {
        // The centres are 1 m apart, so a link's top anchor at +0.5 meets the bottom of its parent
        // at -0.5 when the joint is made.
        def.position = {0, -1.0f * float(i), 0};
        BodyId link = world.CreateBody(def);
        world.AddCollider(link, engine::ColliderDef{});
        ConfigurableJointDef j;
        j.body = link;
        j.connectedBody = parent;
        j.anchor = {0, 0.5f, 0};
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.projectionMode = JointProjection::PositionAndRotation;
        j.projectionDistance = 0.05f;
        world.CreateConfigurableJoint(j);
        links.push_back(link);
        parent = link;
    }
    // Puts the links at x = 4, 8 and 12. Each is then 4 m from its neighbour, so a link placed
    // against its parent's old position would miss the 0.06 m bound below by metres.
    for (size_t i = 0; i < links.size(); ++i) world.SetPose(links[i], {4.0f * float(i + 1), -10, 0}, math::Identity());
    world.Step();
    // Each link's top anchor against its parent's bottom, 0.5 m either side of their centres.
    auto point = [&world](BodyId b, float up) { return world.GetPosition(b) + world.GetRotation(b) * Vec3(0, up, 0); };
    // Walks down from the fixed top, comparing each link with the one above it.
    BodyId above = top;
    for (BodyId link : links) {
        EXPECT_LT(glm::distance(point(link, 0.5f), point(above, -0.5f)), 0.06f) << link.index;
        above = link;
    }
}

TEST_F(JointTest, JointsFollowTheirBodiesOutOfTheWorldAndBack) {
    engine::BodyDef def;
    def.position = {0, 5, 0};
    BodyId body = world_.CreateBody(def);
    world_.AddCollider(body, engine::ColliderDef{});
    FixedJointDef j;
    j.body = body;
    JointId joint = world_.CreateFixedJoint(j);
    // Disabled and enabled again with no step between, so the joint has to come back from the
    // body's return alone.
    world_.SetBodyEnabled(body, false);
    world_.SetBodyEnabled(body, true);
    // In these 0.4 s a body without its joint would fall about 0.8 m, far beyond the 1 cm allowed.
    Steps(20);
    EXPECT_NEAR(world_.GetPosition(body).y, 5.0f, 0.01f);  // the joint came back with it
    world_.SetJointEnabled(joint, false);
    // Free for 0.8 s, the body falls about 3 m, to well below 4.
    Steps(40);
    EXPECT_LT(world_.GetPosition(body).y, 4.0f);
    world_.DestroyBody(body);
    // The joint was disabled at this point, yet destroying its body must still end its id.
    EXPECT_FALSE(world_.IsValid(joint));
}

TEST_F(JointTest, BadJointRequestsAreRefused) {
    BodyId body = Box({0, 0, 0}, Vec3(1));
    ConfigurableJointDef j;
    j.body = body;
    j.connectedBody = body;
    EXPECT_TRUE(world_.CreateConfigurableJoint(j).IsNull());
    // An id that this world never gave out, as just one body has been created in it.
    j.connectedBody = BodyId{7, 3};
    EXPECT_TRUE(world_.CreateConfigurableJoint(j).IsNull());
    // Its body is left null, and unlike connectedBody, where null means the world, a joint can't
    // do without one.
    FixedJointDef f;
    EXPECT_TRUE(world_.CreateFixedJoint(f).IsNull());
    // Clears the bad id first; otherwise the request would be refused for that and the faults
    // below would go untested.
    j.connectedBody = {};
    j.axis = {0, 0, 0};
    j.lowAngularXLimit = 50;
    j.highAngularXLimit = -50;
    // A zero axis and reversed limits can be put right, so the joint is made and a warning tells
    // of each, whereas the bodies refused above leave nothing to join.
    EXPECT_FALSE(world_.CreateConfigurableJoint(j).IsNull());
    EXPECT_TRUE(Warned("axis"));
    EXPECT_TRUE(Warned("swapped"));
}

}  // namespace
}  // namespace fftest
