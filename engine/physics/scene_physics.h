// physics/scene_physics: the binding between scene components and the physics world: which
// collider belongs to which body, the transform sync around each step and the dispatch of the
// step's events to components. Private to engine/physics. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/ref.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Joint;
class Rigidbody;
class Scene;

// A transform's world placement, found in one walk up its parents.
struct Placement {
    Vec3 position{0};
    Quat rotation = math::Identity();
    Vec3 scale{1};
};
Placement PlacementOf(const Transform& t);

// Whether a body's pose b (as written after the last step) is more than 0.1 mm or 0.001 degrees
// from a (where its transform now is): then code moved it and the body jumps there.
bool MovedByCode(const Vec3& a, const Quat& qa, const Vec3& b, const Quat& qb);

class ScenePhysics {
public:
    // Made on first use and registered with Singletons; IfExists never makes one (teardown).
    static ScenePhysics& Instance();
    static ScenePhysics* IfExists();

    PhysicsWorld& world() { return world_; }
    uint64_t serial() const { return serial_; }

    void Track(Rigidbody& body);
    // Every body made in this world, in the order they were made; destroyed ones read null.
    const std::vector<Ref<Rigidbody>>& bodies() const { return bodies_; }
    void AttachCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    // Colliders under body re-choose their body (it came); those on body leave it (it goes).
    void AdoptColliders(Rigidbody& body);
    void ReleaseColliders(Rigidbody& body);
    void MapJoint(JointId id, Joint& joint);

    void Step();
    Collider* ColliderOf(ColliderId id) const;
    // Parents above the body's transform, kept until the hierarchy changes.
    static int DepthOf(Rigidbody& body);
    RaycastHit ToHit(const RayHit& hit) const;

private:
    ScenePhysics();
    Rigidbody* NearestBody(const Collider& collider) const;
    // The body has a live, enabled body in this world.
    bool InWorldAndEnabled(const Rigidbody& body) const;
    // During a step's sync the bodies' placements are taken once and shared by their colliders.
    Placement BodyPlacement(Rigidbody& body);
    Placement ColliderPlacement(const Collider& collider, Rigidbody* owner);
    ColliderDef DefFor(const Collider& collider, const Placement& at, Rigidbody* owner);
    void SyncLayers();
    void SyncBeforeStep();
    void WriteBack();
    void Dispatch();
    void DispatchContact(const ContactEvent& e);
    void DispatchBreak(const JointBreakEvent& e);

    PhysicsWorld world_;
    uint64_t serial_;
    uint64_t syncPass_ = 0;  // non-zero while a step's sync runs: placements may be cached
    uint64_t syncCount_ = 0;
    std::array<uint32_t, 32> layerMasks_{};
    std::vector<Ref<Rigidbody>> bodies_;
    // The write-back's plan: every tracked body, parents before children (by depth, in the
    // order of bodies_), each with the entry of its parent's body. Rebuilt when bodies_ or the
    // hierarchy of a scene holding them changes.
    struct WriteEntry {
        int depth = 0;
        uint32_t slot = 0;  // in bodies_
        int parentEntry = -1;          // the last entry one level up on the parent's transform
        int sameTransformBefore = -1;  // the entry before this one on the same transform
        bool written = false;          // this step
        Placement pose;                // written this step, for the children
    };
    struct WritePlan {
        std::vector<WriteEntry> entries;
        uint64_t bodiesVersion = ~uint64_t{0};
        std::vector<std::pair<const Scene*, uint64_t>> scenes;  // the structure versions it holds for
    };
    WritePlan writePlan_;
    std::vector<std::pair<const Transform*, int>> planScratch_;
    uint64_t bodiesVersion_ = 0;  // bumped whenever bodies_ gains or loses an entry
    bool WritePlanHolds() const;
    void BuildWritePlan();
    std::vector<Ref<Collider>> colliders_;
    // The component of each world collider, by the collider's slot in the world: every contact
    // and query hit looks one up.
    struct ColliderSlot {
        uint32_t generation = 0;
        Ref<Collider> collider;
    };
    std::vector<ColliderSlot> colliderAt_;
    void MapCollider(ColliderId id, Collider* collider);
    std::unordered_map<uint64_t, Ref<Joint>> jointOf_;
    // Dispatch's buffers, kept between steps for their capacity.
    std::vector<ContactEvent> contactScratch_;
    std::vector<JointBreakEvent> breakScratch_;
    std::vector<Ref<Component>> receiverScratch_;
    Collision collisionScratch_;
};

}  // namespace engine
