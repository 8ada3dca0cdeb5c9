// A world stepped at 0.02 s and a 15-part boxer built in raw PhysicsWorld terms: the ragdoll's
// parts in the controller's order, chunky proportions (2.42 m to the top of the head, 47.6 kg)
// and big round gloves. Shared by the physics tests and bench/physics_bench.cpp.
#pragma once

#include <array>
#include <cmath>
#include <string>

#include "engine/physics/physics_world.h"

namespace fftest {

using engine::BodyId;
using engine::ColliderDef;
using engine::ConfigurableJointDef;
using engine::JointDrive;
using engine::JointId;
using engine::JointMotion;
using engine::PhysicsWorld;
using engine::ShapeType;
using engine::Vec3;

// The ragdoll's drive strengths (spring; damper 0; no force cap).
inline constexpr float kBalanceSpring = 5000.0f;
inline constexpr float kCoreSpring = 1500.0f;
inline constexpr float kPoseSpring = 500.0f;
inline constexpr float kReachSpring = 2000.0f;
inline constexpr float kOffSpring = 25.0f;

inline JointDrive Drive(float spring) { return JointDrive{spring, 0.0f, std::numeric_limits<float>::infinity()}; }

inline constexpr int kGroundLayer = 9;
inline constexpr int kBoxerLayer = 8;

// These values index the parts table and the arrays in Boxer, and serve as parent links, so the
// order here and the order of the table's rows must change together. kPartCount has to stay last,
// as it sizes those arrays.
enum Part {
    Root, Body, Head, UpperRightArm, LowerRightArm, UpperLeftArm, LowerLeftArm, UpperRightLeg, LowerRightLeg,
    UpperLeftLeg, LowerLeftLeg, RightFoot, LeftFoot, RightHand, LeftHand, kPartCount
};

// One row of the boxer table. BuildBoxer puts the body's origin at the pivot, which is why the
// collider centre is given relative to it.
struct PartDef {
    const char* name;
    int parent;     // -1: held against the world
    Vec3 pivot;     // joint position in the standing pose, feet on y = 0
    ShapeType shape;
    Vec3 center;    // collider centre relative to the pivot
    Vec3 size;      // box extents, or (radius, height, 0)
    float mass;
    float spring;   // standing drive
    float lowX, highX, limitY, limitZ;  // degrees; limitY < 0: all angular axes free
};

// Right is +x, forward +z.
inline const std::array<PartDef, kPartCount>& BoxerParts() {
    // Rows are found by position and the name is not checked, so a row out of Part order would
    // give a part the wrong shape and parent. Feet are set to touch y = 0: pivot 0.22, centre
    // -0.14, half height 0.08.
    static const std::array<PartDef, kPartCount> parts = {{
        {"Root", -1, {0, 1.10f, 0}, ShapeType::Box, {0, 0.02f, 0}, {0.66f, 0.32f, 0.42f}, 8.0f, kBalanceSpring, 0, 0, -1, 0},
        {"Body", Root, {0, 1.28f, 0}, ShapeType::Box, {0, 0.31f, 0}, {0.86f, 0.62f, 0.50f}, 12.0f, kCoreSpring, -30, 40, 30, 25},
        {"Head", Body, {0, 1.90f, 0}, ShapeType::Sphere, {0, 0.25f, 0}, {0.27f, 0, 0}, 3.0f, kPoseSpring, -40, 40, 50, 30},
        {"UpperRightArm", Body, {0.62f, 1.80f, 0}, ShapeType::Capsule, {0, -0.17f, 0}, {0.12f, 0.46f, 0}, 1.6f, kPoseSpring, -150, 150, 80, 120},
        {"LowerRightArm", UpperRightArm, {0.62f, 1.46f, 0}, ShapeType::Capsule, {0, -0.15f, 0}, {0.11f, 0.42f, 0}, 1.2f, kPoseSpring, -150, 30, 10, 10},
        {"UpperLeftArm", Body, {-0.62f, 1.80f, 0}, ShapeType::Capsule, {0, -0.17f, 0}, {0.12f, 0.46f, 0}, 1.6f, kPoseSpring, -150, 150, 80, 120},
        {"LowerLeftArm", UpperLeftArm, {-0.62f, 1.46f, 0}, ShapeType::Capsule, {0, -0.15f, 0}, {0.11f, 0.42f, 0}, 1.2f, kPoseSpring, -150, 30, 10, 10},
        {"UpperRightLeg", Root, {0.22f, 1.02f, 0}, ShapeType::Capsule, {0, -0.20f, 0}, {0.16f, 0.56f, 0}, 4.0f, kPoseSpring, -100, 60, 30, 40},
        {"LowerRightLeg", UpperRightLeg, {0.22f, 0.62f, 0}, ShapeType::Capsule, {0, -0.20f, 0}, {0.13f, 0.52f, 0}, 2.5f, kPoseSpring, -10, 150, 5, 5},
        {"UpperLeftLeg", Root, {-0.22f, 1.02f, 0}, ShapeType::Capsule, {0, -0.20f, 0}, {0.16f, 0.56f, 0}, 4.0f, kPoseSpring, -100, 60, 30, 40},
        {"LowerLeftLeg", UpperLeftLeg, {-0.22f, 0.62f, 0}, ShapeType::Capsule, {0, -0.20f, 0}, {0.13f, 0.52f, 0}, 2.5f, kPoseSpring, -10, 150, 5, 5},
        {"RightFoot", LowerRightLeg, {0.22f, 0.22f, 0}, ShapeType::Box, {0, -0.14f, 0.06f}, {0.26f, 0.16f, 0.42f}, 1.5f, kPoseSpring, -40, 40, 20, 20},
        {"LeftFoot", LowerLeftLeg, {-0.22f, 0.22f, 0}, ShapeType::Box, {0, -0.14f, 0.06f}, {0.26f, 0.16f, 0.42f}, 1.5f, kPoseSpring, -40, 40, 20, 20},
        {"RightHand", LowerRightArm, {0.62f, 1.14f, 0}, ShapeType::Sphere, {0, -0.16f, 0}, {0.22f, 0, 0}, 1.5f, kPoseSpring, -60, 60, 30, 30},
        {"LeftHand", LowerLeftArm, {-0.62f, 1.14f, 0}, ShapeType::Sphere, {0, -0.16f, 0}, {0.22f, 0, 0}, 1.5f, kPoseSpring, -60, 60, 30, 30},
    }};
    return parts;
}

// Follows from the Head row: pivot 1.90 + centre 0.25 + radius 0.27. Change both together.
inline constexpr float kBoxerHeadTop = 2.42f;

// Ids only, indexed by Part; they mean something only together with the PhysicsWorld that created
// them.
struct Boxer {
    std::array<BodyId, kPartCount> bodies{};
    std::array<engine::ColliderId, kPartCount> colliders{};
    std::array<JointId, kPartCount> joints{};
};

// Fills in just the dimensions the shape uses and leaves the others at the ColliderDef defaults;
// for a sphere or capsule, size.x is the radius.
inline ColliderDef PartCollider(const PartDef& p, int layer) {
    ColliderDef c;
    c.shape = p.shape;
    c.center = p.center;
    c.layer = layer;
    if (p.shape == ShapeType::Box) c.size = p.size;
    if (p.shape != ShapeType::Box) c.radius = p.size.x;
    if (p.shape == ShapeType::Capsule) c.height = p.size.y;
    return c;
}

// Needs b.bodies filled in for the part and for its parent, since it copies their ids into the
// joint.
inline ConfigurableJointDef PartJoint(const PartDef& p, const Boxer& b, int index) {
    ConfigurableJointDef j;
    j.body = b.bodies[index];
    if (p.parent >= 0) j.connectedBody = b.bodies[p.parent];
    bool root = p.parent < 0;
    // The root may move in any direction and is only driven in rotation; the other parts are
    // pinned to their parent and can only turn.
    JointMotion lin = root ? JointMotion::Free : JointMotion::Locked;
    j.xMotion = j.yMotion = j.zMotion = lin;
    JointMotion ang = p.limitY < 0 ? JointMotion::Free : JointMotion::Limited;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = ang;
    j.lowAngularXLimit = p.lowX;
    j.highAngularXLimit = p.highX;
    j.angularYLimit = p.limitY;
    j.angularZLimit = p.limitZ;
    j.angularXDrive = j.angularYZDrive = Drive(p.spring);
    return j;
}

// Builds a standing boxer whose feet rest on y = origin.y.
inline Boxer BuildBoxer(PhysicsWorld& world, Vec3 origin, int layer = kBoxerLayer) {
    Boxer b;
    const auto& parts = BoxerParts();
    for (int i = 0; i < kPartCount; ++i) {
        engine::BodyDef def;
        // Lifts the whole boxer 2 mm, so the soles start just above the floor instead of in
        // contact with it.
        def.position = origin + parts[i].pivot + Vec3(0, 0.002f, 0);
        def.mass = parts[i].mass;
        b.bodies[i] = world.CreateBody(def);
        b.colliders[i] = world.AddCollider(b.bodies[i], PartCollider(parts[i], layer));
    }
    // A second loop, so that each body exists before a joint refers to it, whatever the order of
    // the rows.
    for (int i = 0; i < kPartCount; ++i) b.joints[i] = world.CreateConfigurableJoint(PartJoint(parts[i], b, i));
    return b;
}

inline BodyId AddFloor(PhysicsWorld& world, float halfSize = 50.0f, int layer = kGroundLayer) {
    engine::BodyDef def;
    def.type = engine::BodyType::Static;
    // The slab is 1 m thick, so a centre at -0.5 puts its top at y = 0, the height the standing
    // pose is built on.
    def.position = {0, -0.5f, 0};
    BodyId floor = world.CreateBody(def);
    ColliderDef c;
    c.size = {2 * halfSize, 1.0f, 2 * halfSize};
    c.layer = layer;
    world.AddCollider(floor, c);
    return floor;
}

inline void StepFor(PhysicsWorld& world, float seconds) {
    // Rounded because the division can land just below a whole number, and truncation would then
    // lose a step. One second at 0.02 s is 50 steps.
    int steps = int(std::lround(seconds / engine::Time::kFixedDeltaTime));
    for (int i = 0; i < steps; ++i) world.Step();
}

// What a standing run is judged by.
struct StandRecord {
    // Starts at 1 and can only fall, so a head that rises above its start still reports 1.
    float lowestHeadRatio = 1.0f;  // lowest head height over the start
    float maxDrift = 0.0f;         // largest horizontal distance of the root from its start
    float maxSpeed = 0.0f;         // fastest part seen, m/s
    bool finite = true;
    float meanDriveError = 0.0f;   // degrees, over all joints and steps after the first second
};

// Steps the world itself and measures against the pose at the time of the call, so any settling
// done beforehand is not counted. The head ratio compares plain y values and is a share of
// standing height only with the floor at y = 0.
inline StandRecord RunStanding(PhysicsWorld& world, const Boxer& boxer, float seconds) {
    StandRecord r;
    float headStart = world.GetPosition(boxer.bodies[Head]).y;
    Vec3 rootStart = world.GetPosition(boxer.bodies[Root]);
    int steps = int(std::lround(seconds / engine::Time::kFixedDeltaTime));
    double errorSum = 0;
    long errorCount = 0;
    for (int s = 0; s < steps; ++s) {
        world.Step();
        for (int i = 0; i < kPartCount; ++i) {
            Vec3 p = world.GetPosition(boxer.bodies[i]);
            Vec3 v = world.GetVelocity(boxer.bodies[i]);
            // Needs its own flag: std::max and std::min keep their first argument when the second
            // is NaN, so a pose gone NaN would leave the speed, drift and head figures looking
            // normal.
            if (!engine::math::IsFinite(p) || !engine::math::IsFinite(v)) r.finite = false;
            r.maxSpeed = std::max(r.maxSpeed, glm::length(v));
            // Skips the first 50 steps, one second at 0.02 s, so the initial settling stays out of
            // the mean.
            if (s >= 50) {
                errorSum += world.GetDriveError(boxer.joints[i]);
                ++errorCount;
            }
        }
        Vec3 root = world.GetPosition(boxer.bodies[Root]);
        // Height is left out, so sinking is not drift: 0.3 along x and 0.4 along z count as 0.5.
        r.maxDrift = std::max(r.maxDrift, glm::length(Vec3(root.x - rootStart.x, 0, root.z - rootStart.z)));
        r.lowestHeadRatio = std::min(r.lowestHeadRatio, world.GetPosition(boxer.bodies[Head]).y / headStart);
    }
    // A run of a second or less collects no samples and reports 0, which then means not measured
    // rather than a perfect hold.
    r.meanDriveError = errorCount ? float(errorSum / double(errorCount)) : 0.0f;
    return r;
}

}  // namespace fftest
