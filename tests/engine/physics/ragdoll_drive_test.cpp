// The design's drive strengths on the 15-part boxer: it must stand, punch, go limp and get up,
// and its fast glove must not pass through bodies or the floor.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::Quat;
namespace math = engine::math;

// Each test starts with a floor and one boxer at the origin in a world of its own. Tests that need
// other settings or a second run build a separate world and leave this one unstepped.
class RagdollTest : public PhysicsTest {
protected:
    void SetUp() override {
        Floor();
        boxer_ = BuildBoxer(world_, {0, 0, 0});
    }

    // Switches the joints between the strong and the weak set by giving both angular drives of a
    // joint the same strength.
    void SetLimbDrives(float spring) {
        for (int i = 0; i < kPartCount; ++i) {
            if (i == Body) continue;  // the torso keeps its own drive in both sets
            // The root gets the stronger balance drive only with the pose set; with any other
            // spring it goes as weak as the limbs, which is what lets the boxer fall. The exact
            // float comparison works because callers pass the constant itself.
            float s = i == Root && spring == kPoseSpring ? kBalanceSpring : spring;
            world_.SetAngularDrives(boxer_.joints[i], Drive(s), Drive(s));
        }
    }

    float FastestPart() const {
        float fastest = 0;
        for (BodyId b : boxer_.bodies) fastest = std::max(fastest, glm::length(world_.GetVelocity(b)));
        return fastest;
    }

    Boxer boxer_;
};

TEST_F(RagdollTest, StandsForThirtySeconds) {
    StandRecord r = RunStanding(world_, boxer_, 30.0f);
    EXPECT_TRUE(r.finite);
    EXPECT_GT(r.lowestHeadRatio, 0.85f);
    EXPECT_LT(r.maxDrift, 0.5f);
    EXPECT_LT(r.maxSpeed, 300.0f);
    EXPECT_LT(r.meanDriveError, 2.0f);  // measured 0.1° with the default settings
}

// The substep count is handed to the world when it is built, so each count gets a new world, floor
// and boxer.
TEST_F(RagdollTest, StandsOnEverySubstepCount) {
    for (int substeps : {1, 2, 4}) {
        engine::PhysicsSettings s;
        s.substeps = substeps;
        PhysicsWorld world(s);
        AddFloor(world);
        Boxer boxer = BuildBoxer(world, {0, 0, 0});
        StandRecord r = RunStanding(world, boxer, 10.0f);
        EXPECT_TRUE(r.finite) << substeps;
        EXPECT_GT(r.lowestHeadRatio, 0.85f) << substeps;
        EXPECT_LT(r.maxDrift, 0.5f) << substeps;
    }
}

TEST_F(RagdollTest, RecoversFromAPushOfTenUnitsPerSecond) {
    StepFor(world_, 1.0f);
    Vec3 v = world_.GetVelocity(boxer_.bodies[Body]);
    // The push is added to the velocity the torso already has, so it is a change of 10 along z
    // whatever the sway at that moment.
    world_.SetVelocity(boxer_.bodies[Body], v + Vec3(0, 0, 10));
    StandRecord r = RunStanding(world_, boxer_, 5.0f);
    EXPECT_TRUE(r.finite);
    EXPECT_GT(r.lowestHeadRatio, 0.85f);
    EXPECT_LT(world_.GetDriveError(boxer_.joints[Root]), 2.0f);
}

TEST_F(RagdollTest, PunchPoseIsReachedWithinTheWindUp) {
    StepFor(world_, 1.0f);
    // The right strike pose, written unnormalised as the controller does.
    world_.SetTargetRotation(boxer_.joints[Body], Quat(1, -0.15f, 0.15f, 0));
    // The ratio of the vector part to w sets the angle: here the vector part is about 0.78 long,
    // so the turn is 2 * atan(0.78), about 76 degrees. The forearm's 0.2 below gives about 23
    // degrees.
    world_.SetTargetRotation(boxer_.joints[UpperRightArm], Quat(1, 0.74f, -0.26f, 0));
    world_.SetTargetRotation(boxer_.joints[LowerRightArm], Quat(1, 0.2f, 0, 0));
    Vec3 gloveStart = world_.GetPosition(boxer_.bodies[RightHand]);
    StepFor(world_, 0.2f);  // the punch holds its pose for 0.2 s
    // The bounds are loose here because the arm is still moving after 0.2 s; the 5 degree bounds
    // further down apply once it has had 2 s more to settle.
    EXPECT_LT(world_.GetDriveError(boxer_.joints[UpperRightArm]), 20.0f);
    EXPECT_LT(world_.GetDriveError(boxer_.joints[LowerRightArm]), 10.0f);
    EXPECT_GT(world_.GetPosition(boxer_.bodies[RightHand]).z - gloveStart.z, 0.5f);  // the glove went forward
    StepFor(world_, 2.0f);
    EXPECT_LT(world_.GetDriveError(boxer_.joints[UpperRightArm]), 5.0f);
    EXPECT_LT(world_.GetDriveError(boxer_.joints[Body]), 5.0f);
}

TEST_F(RagdollTest, GoesLimpOnTheWeakDriveAndStandsUpAgainOnTheStrongOnes) {
    StepFor(world_, 1.0f);
    SetLimbDrives(kOffSpring);
    float fastest = 0;
    for (int i = 0; i < 150; ++i) {
        world_.Step();
        fastest = std::max(fastest, FastestPart());
    }
    EXPECT_LT(world_.GetPosition(boxer_.bodies[Head]).y, 1.3f);  // collapsed
    SetLimbDrives(kPoseSpring);
    for (int i = 0; i < 250; ++i) {
        world_.Step();
        fastest = std::max(fastest, FastestPart());
    }
    EXPECT_LT(fastest, 300.0f);
    // Needed beside the speed bound: std::max(fastest, x) keeps fastest when x is NaN, so a body
    // whose velocity became NaN would not show in that maximum.
    for (BodyId b : boxer_.bodies) EXPECT_TRUE(math::IsFinite(world_.GetPosition(b)));
    EXPECT_GT(world_.GetPosition(boxer_.bodies[Head]).y, 1.6f);  // the balance drive lifts it back up
}

TEST_F(RagdollTest, TurnsToAHeadingThroughTheRootTarget) {
    StepFor(world_, 0.5f);
    Quat wanted = math::LookRotation({1, 0, 0});
    Quat target = math::Identity();
    for (int i = 0; i < 150; ++i) {
        // The joint target is the inverse of the wanted heading. Each step closes 12% of the angle
        // still left, so a 90 degree turn starts with about 10.8 degrees and the target has
        // practically arrived after 150 steps, without the drive being asked for the whole turn at
        // once.
        target = math::Slerp(target, glm::inverse(wanted), 0.02f * 6.0f);
        world_.SetTargetRotation(boxer_.joints[Root], target);
        world_.Step();
    }
    Vec3 forward = world_.GetRotation(boxer_.bodies[Root]) * math::kForward;
    EXPECT_GT(glm::dot(forward, Vec3(1, 0, 0)), 0.99f);
    EXPECT_GT(world_.GetPosition(boxer_.bodies[Head]).y, 0.85f * 1.9f);
}

// A glove flung at 100 units/s, alone, against a 0.3 m body and against the floor.
TEST_F(RagdollTest, FastGloveDoesNotTunnel) {
    struct Case {
        const char* name;
        Vec3 start, velocity;
        bool (*through)(const Vec3& glove);
    };
    // The body is centred at x = 2 and 0.3 thick, so its far face is at 2.15; the floor's top is
    // at y = 0. At 100 units/s a glove covers 2 units in a 0.02 s step, far more than the body's
    // thickness.
    const Case cases[] = {
        {"0.3 m body", {0, 1, 0}, {100, 0, 0}, [](const Vec3& g) { return g.x > 2.15f; }},
        {"floor", {0, 3, 3}, {0, -100, 0}, [](const Vec3& g) { return g.y < 0.0f; }},
    };
    BodyId wall = Box({2.0f, 1.0f, 0}, {0.3f, 0.6f, 0.5f}, BodyType::Static);
    for (const Case& c : cases) {
        engine::BodyDef def;
        def.position = c.start;
        def.mass = BoxerParts()[RightHand].mass;
        def.useGravity = false;
        BodyId glove = world_.CreateBody(def);
        world_.AddCollider(glove, PartCollider(BoxerParts()[RightHand], kBoxerLayer));
        // The rest of the case relies on this: the world has to have picked continuous collision
        // for the glove, as nothing here asks for it.
        ASSERT_TRUE(world_.IsContinuous(glove));
        world_.SetVelocity(glove, c.velocity);
        bool passed = false;
        for (int i = 0; i < 25; ++i) {
            world_.Step();
            // Checked after each step and kept once true, so a glove that went through and came
            // back still counts.
            passed |= c.through(world_.GetWorldCenterOfMass(glove));
        }
        EXPECT_FALSE(passed) << c.name;
        world_.DestroyBody(glove);
    }
    EXPECT_TRUE(world_.IsValid(wall));
}

TEST_F(RagdollTest, FlungGloveOnTheArmStopsAtAnotherFighterAndTheFloor) {
    Boxer other = BuildBoxer(world_, {2.0f, 0, 0});
    StepFor(world_, 0.5f);
    bool through = false, underFloor = false;
    float otherMoved = 0;
    for (Vec3 v : {Vec3(100, 0, 0), Vec3(0, -100, 0)}) {
        for (int i = 0; i < 25; ++i) {
            // After three steps the velocity is no longer forced, and the arm's joints and the
            // contacts decide where the glove goes.
            if (i < 3) world_.SetVelocity(boxer_.bodies[RightHand], v);  // a fling sets it for a few steps
            world_.Step();
            Vec3 g = world_.GetWorldCenterOfMass(boxer_.bodies[RightHand]);
            Vec3 torso = world_.GetWorldCenterOfMass(other.bodies[Body]);
            // The glove may push the other fighter away, never pass its torso's middle.
            through |= g.x > torso.x;
            underFloor |= g.y < 0.0f;
            // The other boxer was built at x = 2, so this is how far its torso has been pushed.
            // Without it the test would also pass if the glove had missed.
            otherMoved = std::max(otherMoved, torso.x - 2.0f);
            EXPECT_LT(FastestPart(), 300.0f);
        }
    }
    EXPECT_FALSE(through);
    EXPECT_FALSE(underFloor);
    EXPECT_GT(otherMoved, 0.5f);  // the hit landed
}

TEST_F(RagdollTest, StandingRunIsTheSameTwice) {
    // Everything is built anew inside the run, so nothing cached in a world can carry over from
    // the first run to the second.
    auto run = [] {
        PhysicsWorld world;
        AddFloor(world);
        Boxer boxer = BuildBoxer(world, {0, 0, 0});
        StepFor(world, 1.0f);
        world.SetVelocity(boxer.bodies[Body], {3, 0, 2});
        StepFor(world, 2.0f);
        std::vector<Vec3> out;
        for (BodyId b : boxer.bodies) out.push_back(world.GetPosition(b));
        return out;
    };
    auto first = run(), second = run();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_LT(glm::distance(first[i], second[i]), 1e-4f) << i;
}

}  // namespace
}  // namespace fftest
