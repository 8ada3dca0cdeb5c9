// physics/physics_world: one rigid-body world on Bullet: bodies, colliders, joints with drives,
// layer filtering, ray and sphere queries, and the contact and joint-break events of each step.
// Depends on core (math, log, the fixed step) and Bullet. Never touches scene objects or calls
// back into them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace engine {

// Every Step() advances the world by Time::kFixedDeltaTime, the frame loop's fixed step.
struct PhysicsSettings {
    // Solver passes per Step(). Two halves of 0.01 s keep a flung glove on its wrist far better
    // than more iterations in one pass (docs/physics.md has the figures).
    int substeps = 2;
    int solverIterations = 10;
    Vec3 gravity{0, -9.81f, 0};
};

// Owns every Bullet object it creates. Main thread only. Handles stay valid until destroyed;
// a stale or null handle is ignored by setters and reads as a default from getters.
// Poses are those of a body's own origin (its object's origin); Bullet's centre-of-mass frame
// is kept internal.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const;

    // Layer collision matrix: masks[a] has bit b set when layers a and b collide. The matrix is
    // kept symmetric: a pair collides only when both rows say so. Bodies already in the world
    // are refiltered.
    void SetLayerCollisionMasks(const std::array<uint32_t, 32>& masks);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Advances the world by Time::kFixedDeltaTime. Events of the previous step are dropped.
    void Step();
    // Contacts and joint breaks found by the last Step(), in a stable order. Valid until the
    // next Step(); the caller dispatches them.
    const std::vector<ContactEvent>& ContactEvents() const;
    const std::vector<JointBreakEvent>& JointBreakEvents() const;

    // ---- bodies
    BodyId CreateBody(const BodyDef& def);
    // Also destroys its colliders and every joint on it.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    // A disabled body leaves the world with its colliders and joints and keeps its state.
    void SetBodyEnabled(BodyId body, bool enabled);
    bool IsBodyEnabled(BodyId body) const;
    uint64_t GetUserData(BodyId body) const;

    BodyType GetBodyType(BodyId body) const;
    // Switches a dynamic body to kinematic and back; a static body stays static.
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;

    Vec3 GetPosition(BodyId body) const;
    Quat GetRotation(BodyId body) const;
    // Both at once (one conversion from Bullet's frame instead of two); the same values.
    void GetPose(BodyId body, Vec3& position, Quat& rotation) const;
    Vec3 GetWorldCenterOfMass(BodyId body) const;
    // Teleports the body (keeps its velocity).
    void SetPose(BodyId body, const Vec3& position, const Quat& rotation);
    // Kinematic bodies: moves there during the next Step(), with the matching velocity, so
    // dynamic bodies in the way are pushed. Other bodies: ignored.
    void SetKinematicTarget(BodyId body, const Vec3& position, const Quat& rotation);

    Vec3 GetVelocity(BodyId body) const;             // m/s
    void SetVelocity(BodyId body, const Vec3& velocity);
    Vec3 GetAngularVelocity(BodyId body) const;      // rad/s
    void SetAngularVelocity(BodyId body, const Vec3& velocity);
    Vec3 GetPointVelocity(BodyId body, const Vec3& worldPoint) const;

    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);  // non-positive or non-finite: logged, ignored
    float GetDrag(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float drag);
    void SetUseGravity(BodyId body, bool use);
    void SetFreezeRotation(BodyId body, bool freeze);
    // Whether Bullet sweeps the body against fast tunnelling (dynamic bodies of one collider).
    bool IsContinuous(BodyId body) const;

    void AddForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId body, const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::Force);

    // ---- colliders (each belongs to one body; static geometry is a static body)
    ColliderId AddCollider(BodyId body, const ColliderDef& def);
    void RemoveCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;
    // Replaces the shape, centre, size, layer or trigger flag; the body keeps its pose and
    // velocity and the pair keeps its contact state.
    void SetColliderDef(ColliderId collider, const ColliderDef& def);
    const ColliderDef* GetColliderDef(ColliderId collider) const;
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    BodyId GetColliderBody(ColliderId collider) const;
    uint64_t GetUserData(ColliderId collider) const;

    // ---- joints
    JointId CreateConfigurableJoint(const ConfigurableJointDef& def);
    JointId CreateFixedJoint(const FixedJointDef& def);
    void DestroyJoint(JointId joint);
    bool IsValid(JointId joint) const;
    void SetJointEnabled(JointId joint, bool enabled);
    // Configurable joints only. The rotation is normalised; a zero or non-finite one is
    // logged and replaced by the identity.
    void SetTargetRotation(JointId joint, const Quat& target);
    Quat GetTargetRotation(JointId joint) const;
    void SetAngularDrives(JointId joint, const JointDrive& x, const JointDrive& yz);
    JointDrive GetAngularXDrive(JointId joint) const;
    JointDrive GetAngularYZDrive(JointId joint) const;
    // Degrees between the body's rotation and the one its drive pulls toward.
    float GetDriveError(JointId joint) const;
    void SetBreakForce(JointId joint, float breakForce);

    // ---- queries (against enabled colliders whose layer is in layerMask)
    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      uint32_t layerMask = ~0u,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every hit along the ray, nearest first.
    std::vector<RayHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       uint32_t layerMask = ~0u,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    // Whether RaycastAll would list a hit on a collider that accept takes (any, without accept); it
    // stops looking at the first, and tests no object none of whose colliders accept takes.
    bool CheckRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask = ~0u,
                  QueryTriggers triggers = QueryTriggers::Collide,
                  const std::function<bool(ColliderId)>& accept = {}) const;
    // Colliders overlapping the sphere, each once, in a stable order.
    std::vector<ColliderId> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                          QueryTriggers triggers = QueryTriggers::Collide) const;
    // Whether OverlapSphere would find a collider that accept takes (any, without accept); it
    // stops looking at the first.
    bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                     QueryTriggers triggers = QueryTriggers::Collide,
                     const std::function<bool(ColliderId)>& accept = {}) const;

    // How the queries find the colliders to test: the kept lists of the broadphase entries on each
    // queried layer mask, a walk of Bullet's whole broadphase tree (the reference the lists are
    // held to), or either, whichever is cheaper for the mask (the default: the tree where the list
    // is long). All answer every query alike.
    enum class QueryWalk { Cheaper, LayerLists, BroadphaseTree };
    void SetQueryWalk(QueryWalk walk);

    size_t BodyCount() const;
    // The Bullet world itself, for benchmarks that step it without the engine around it.
    btDiscreteDynamicsWorld* NativeWorld();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
