// physics/physics_types: the plain values the physics world takes and gives back: handles,
// body, collider and joint definitions, query hits and step events. Units are metres, seconds,
// kilograms and degrees (angles) unless a name says otherwise. Depends on core/math only.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/enum_text.h"
#include "engine/core/math.h"

namespace engine {

// A handle names a slot and the generation it was made in; a handle to a destroyed item
// reads as invalid to the world and every call with it does nothing.
template <class Tag>
struct PhysicsId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: names nothing

    bool IsNull() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsId&) const = default;
    uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
};

struct BodyTag;
struct ColliderTag;
struct JointTag;
using BodyId = PhysicsId<BodyTag>;
using ColliderId = PhysicsId<ColliderTag>;
using JointId = PhysicsId<JointTag>;

enum class BodyType {
    Static,     // never moves; collides with dynamic bodies only
    Dynamic,    // moved by the solver
    Kinematic,  // moved by its owner (SetKinematicTarget); pushes dynamic bodies
};

enum class ForceMode {
    Force,           // newtons, held for the whole coming step
    Acceleration,    // metres per second squared, held for the whole coming step; ignores mass
    Impulse,         // newton-seconds, applied at once
    VelocityChange,  // metres per second, applied at once; ignores mass
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec3 position{0};  // world pose of the body's own origin (its object's origin)
    Quat rotation = math::Identity();
    float mass = 1.0f;          // kilograms; must be positive for a dynamic body
    float drag = 0.0f;          // linear damping per second: each step v /= 1 + drag * dt
    float angularDrag = 0.05f;  // the same for angular velocity
    bool useGravity = true;
    bool freezeRotation = false;
    // Characters must never sleep; a body that may sleep stops reporting contacts while asleep.
    bool allowSleep = false;
    uint64_t userData = 0;  // the owner's tag for this body (the scene binding's component)
};

enum class ShapeType { Box, Sphere, Capsule };

struct ColliderDef {
    ShapeType shape = ShapeType::Box;
    // Placement of the collider's own frame in the body's frame, then the collider's centre in
    // that frame (a collider on a child object sits at the child's local pose).
    Vec3 localPosition{0};
    Quat localRotation = math::Identity();
    Vec3 center{0};
    Vec3 size{1};          // box: full extents
    float radius = 0.5f;   // sphere and capsule
    float height = 2.0f;   // capsule: full length including both caps
    int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
    bool isTrigger = false;
    int layer = 0;         // 0..31
    uint32_t triggerLayers = ~0u;  // a trigger pairs only with these layers, within the matrix
    float friction = 0.6f;
    float bounciness = 0.0f;
    uint64_t userData = 0;
};

enum class JointMotion { Locked, Limited, Free };

template <>
struct EnumText<JointMotion> {
    static constexpr std::string_view kName = "JointMotion";
    static constexpr std::array<std::pair<JointMotion, std::string_view>, 3> kValues{{
        {JointMotion::Locked, "Locked"},
        {JointMotion::Limited, "Limited"},
        {JointMotion::Free, "Free"},
    }};
};

// An angular drive: a spring toward the target rotation with a damper and a torque cap.
// Spring in newton-metres per radian, damper in newton-metre-seconds per radian, force in
// newton-metres.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::infinity();
    bool operator==(const JointDrive&) const = default;
};

enum class JointProjection { None, PositionAndRotation };

template <>
struct EnumText<JointProjection> {
    static constexpr std::string_view kName = "JointProjection";
    static constexpr std::array<std::pair<JointProjection, std::string_view>, 2> kValues{{
        {JointProjection::None, "None"},
        {JointProjection::PositionAndRotation, "PositionAndRotation"},
    }};
};

// A joint ties `body` to `connectedBody` (or to the world when that is null). Its frame is
// given in the body's frame by anchor, axis (x) and secondaryAxis (y). Angles and limits are
// those of the body relative to the connected body, about the joint's axes, in degrees.
struct ConfigurableJointDef {
    BodyId body;
    BodyId connectedBody;  // null: the world
    Vec3 anchor{0};        // in the body's frame
    Vec3 connectedAnchor{0};  // in the connected body's frame (world when none)
    bool autoConfigureConnectedAnchor = true;  // derive connectedAnchor from anchor at creation
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};

    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.0f;  // metres along each limited axis, either way
    float lowAngularXLimit = -45.0f;
    float highAngularXLimit = 45.0f;
    float angularYLimit = 45.0f;  // either way
    float angularZLimit = 45.0f;  // either way

    // Drives pull the body toward restRotation * inverse(targetRotation), where the target is
    // given in the joint's frame and the rest rotation is the one at creation.
    JointDrive angularXDrive;   // about the joint's x axis
    JointDrive angularYZDrive;  // about its y and z axes
    Quat targetRotation = math::Identity();

    JointProjection projectionMode = JointProjection::None;
    float projectionDistance = 0.1f;   // metres
    float projectionAngle = 180.0f;    // degrees
    float breakForce = std::numeric_limits<float>::infinity();  // newtons
    bool enableCollision = false;      // between the two jointed bodies
};

struct FixedJointDef {
    BodyId body;
    BodyId connectedBody;  // null: the world
    float breakForce = std::numeric_limits<float>::infinity();  // newtons
    bool enableCollision = false;
};

enum class QueryTriggers { Ignore, Collide };

struct RayHit {
    ColliderId collider;
    BodyId body;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0.0f;
};

struct ContactPoint {
    Vec3 point{0};    // world, midway between the two surfaces
    Vec3 normal{0};   // world, from collider b toward collider a
    float separation = 0.0f;  // negative while penetrating
};

enum class ContactEventType {
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
};

// One touching pair after a step. Exits also come when a collider or body leaves the world
// (destroyed or disabled); the handles of the side that left may then be stale.
struct ContactEvent {
    ContactEventType type = ContactEventType::CollisionEnter;
    ColliderId colliderA, colliderB;
    BodyId bodyA, bodyB;
    // Velocity of a's point minus b's at the first contact, in m/s; for an enter it is taken
    // from before the step, so it is the speed of the impact rather than what the solver left.
    Vec3 relativeVelocity{0};
    Vec3 impulse{0};  // total impulse the solver applied on a during the step (N·s)
    std::vector<ContactPoint> contacts;  // empty for exits
};

struct JointBreakEvent {
    JointId joint;  // no longer valid when the event is read
    BodyId body;
    BodyId connectedBody;
    float breakForce = 0.0f;
};

}  // namespace engine
