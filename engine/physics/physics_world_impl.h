// physics/physics_world_impl: the records behind PhysicsWorld's handles and the Bullet objects
// they own. Private to engine/physics; include only from its .cpp files and benchmarks.
#pragma once

#include <array>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/angular_drive_constraint.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_candidates.h"

namespace engine {

namespace physics_detail {

inline constexpr uint32_t kNoIndex = 0xffffffffu;

// Slots with generations: a freed slot's next tenant gets a new generation, so old handles
// to it read as invalid.
template <class Record, class Id>
class Pool {
public:
    uint32_t Allocate() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(items_.size());
            items_.emplace_back();
        }
        uint32_t generation = items_[index].generation + 1;
        items_[index] = Record{};
        items_[index].generation = generation == 0 ? 1 : generation;
        items_[index].alive = true;
        return index;
    }
    void Free(uint32_t index) {
        uint32_t generation = items_[index].generation;
        items_[index] = Record{};
        items_[index].generation = generation;
        free_.push_back(index);
    }
    Record* Get(Id id) {
        if (id.IsNull() || id.index >= items_.size()) return nullptr;
        Record& r = items_[id.index];
        return r.alive && r.generation == id.generation ? &r : nullptr;
    }
    const Record* Get(Id id) const { return const_cast<Pool*>(this)->Get(id); }
    Record& At(uint32_t index) { return items_[index]; }
    const Record& At(uint32_t index) const { return items_[index]; }
    Id IdOf(uint32_t index) const { return Id{index, items_[index].generation}; }
    size_t Slots() const { return items_.size(); }
    size_t Live() const { return items_.size() - free_.size(); }

private:
    std::vector<Record> items_;
    std::vector<uint32_t> free_;
};

struct BodyRecord {
    uint32_t generation = 0;
    bool alive = false;
    BodyType type = BodyType::Dynamic;
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool useGravity = true, freezeRotation = false, allowSleep = false;
    uint64_t userData = 0;
    bool enabled = true, inWorld = false;
    std::unique_ptr<btRigidBody> rb;
    BodyShape shape;
    std::vector<uint32_t> colliders;       // every collider on the body
    std::vector<uint32_t> shapeColliders;  // the ones in rb's shape, in child order
    bool triggerOnly = false, continuous = false;
    uint32_t triggerObjects = 0;   // colliders with a collision object of their own, to place
    std::vector<uint32_t> joints;  // joints naming this body on either side
    btVector3 heldForce{0, 0, 0}, heldTorque{0, 0, 0};
    bool hasTarget = false;
    btTransform target = btTransform::getIdentity();     // centre-of-mass frame
    btTransform stepStart = btTransform::getIdentity();  // centre-of-mass frame
    btVector3 preStepVelocity{0, 0, 0}, preStepAngular{0, 0, 0};
    btTransform preStepPose = btTransform::getIdentity();  // centre-of-mass frame
};

struct ColliderRecord {
    uint32_t generation = 0;
    bool alive = false;
    uint32_t body = kNoIndex;
    ColliderDef def;
    bool enabled = true;
    // A trigger on a body that also has solid colliders gets its own collision object,
    // moved with the body every substep.
    std::unique_ptr<btCollisionShape> triggerShape;
    std::unique_ptr<btCollisionObject> triggerObject;
};

enum class JointKind { Configurable, Fixed };

struct JointRecord {
    uint32_t generation = 0;
    bool alive = false;
    JointKind kind = JointKind::Configurable;
    uint32_t body = kNoIndex;
    uint32_t connected = kNoIndex;  // kNoIndex: the world
    ConfigurableJointDef def;       // fixed joints use breakForce and enableCollision only
    Quat target = math::Identity();  // normalised def.targetRotation
    btTransform frameInBody;        // joint frame in the body's own frame
    btTransform frameInConnected;   // the same frame at rest, in the connected body's frame
    btQuaternion restRelative;      // connected⁻¹ · body rotation at creation (own frames)
    // The drive's rows are solved within limits when the joint has both and cannot break;
    // otherwise each that exists is a constraint of its own.
    std::unique_ptr<AngularDriveConstraint> drive;
    std::unique_ptr<btGeneric6DofSpring2Constraint> limits;  // JointConstraint; btFixedConstraint for fixed joints
    bool enabled = true, inWorld = false;
};

struct PairKey {
    uint64_t a = 0, b = 0;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

struct TrackedPair {
    ColliderId a, b;
    BodyId bodyA, bodyB;
    bool trigger = false;
};

// A pair touching in this step, as its event is built.
struct Touch {
    TrackedPair pair;
    ContactEvent event;
    bool entering = false;     // the pair did not touch in the last step
    bool wasTouching = false;  // it did, and as the same kind (trigger or solid)
};

// Pair keys to small numbers for the span of one step: a flat table, emptied in constant time.
class PairIndex {
public:
    void Clear();
    // The number stored for key, storing `value` first when key is new (second: it was).
    std::pair<uint32_t, bool> FindOrAdd(const PairKey& key, uint32_t value);
    const uint32_t* Find(const PairKey& key) const;

private:
    struct Slot {
        PairKey key;
        uint32_t value = 0;
        uint32_t stamp = 0;  // the slot is used when it holds the table's current stamp
    };
    size_t SlotOf(const PairKey& key) const;
    void Grow();

    std::vector<Slot> slots_;
    uint32_t stamp_ = 1;
    size_t size_ = 0;
};

// Keeps pairs on layers that collide, and never two static objects.
class LayerPairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Narrow-phase gate: no pairs within one body, none between two unmoved solids. Pairs that
// Bullet's test would leave untouched, because they stay apart (distant_pairs.h), skip it.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    explicit FilteringDispatcher(btCollisionConfiguration* configuration);
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    btManifoldArray scratch_;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using BodyRecord = physics_detail::BodyRecord;
    using ColliderRecord = physics_detail::ColliderRecord;
    using JointRecord = physics_detail::JointRecord;

    explicit Impl(const PhysicsSettings& s);
    ~Impl();

    PhysicsSettings settings;
    std::array<uint32_t, 32> layerMasks;
    physics_detail::LayerPairFilter pairFilter;  // outlives the broadphase that points at it
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<physics_detail::FilteringDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    physics_detail::Pool<BodyRecord, BodyId> bodies;
    physics_detail::Pool<ColliderRecord, ColliderId> colliders;
    physics_detail::Pool<JointRecord, JointId> joints;
    std::vector<uint32_t> jointOrder;  // live joints in creation order (projection walks it)

    std::vector<ContactEvent> contactEvents;
    std::vector<JointBreakEvent> breakEvents;
    // The pairs that touched in the last step, by key (exits go out in this order).
    std::vector<std::pair<physics_detail::PairKey, physics_detail::TrackedPair>> touching;
    // UpdateContacts' buffers, kept for their capacity; event point lists are reused too.
    physics_detail::PairIndex seenPairs;
    std::vector<physics_detail::Touch> touchScratch;
    std::vector<std::vector<ContactPoint>> spareContacts;
    std::vector<ContactEvent> pendingExits;  // pairs that ended by removal, sent with the next step
    // The queries' kept lists of what they can find (physics_queries.cpp).
    mutable physics_detail::QueryCandidates queryCandidates;
    PhysicsWorld::QueryWalk queryWalk = PhysicsWorld::QueryWalk::Cheaper;
    // Object poses projection has read in its pass (ProjectionPose), by body slot.
    std::vector<btTransform> projectionPoses;
    std::vector<uint32_t> projectionPoseAt;
    std::vector<uint32_t> brokenScratch;
    uint32_t projectionPass = 0;

    float SubstepLength() const { return Time::kFixedDeltaTime / float(settings.substeps); }

    // bodies (physics_bodies.cpp)
    btTransform ObjectPose(const BodyRecord& b) const;
    void SetObjectPose(BodyRecord& b, const btTransform& pose);
    void ApplyMassProperties(BodyRecord& b);
    void ApplyDamping(BodyRecord& b);
    void ApplyActivation(BodyRecord& b);
    void AddToWorld(uint32_t body);
    void RemoveFromWorld(uint32_t body);
    void Rebuild(uint32_t body);
    void DestroyBodyAt(uint32_t body);
    bool IsMovable(const BodyRecord& b) const { return b.type == BodyType::Dynamic; }

    // colliders (physics_colliders.cpp)
    void AddTriggerObjectIfNeeded(uint32_t collider);
    void RemoveTriggerObject(uint32_t collider);
    void PlaceTriggerObjects(const BodyRecord& b);
    void FilterOf(const std::vector<uint32_t>& colliderIndices, int& group, int& mask) const;
    void RefilterAll();
    ColliderId ResolveCollider(const btCollisionObject* object, int childIndex) const;
    bool ColliderPasses(ColliderId id, uint32_t layerMask, QueryTriggers triggers) const;

    // joints (physics_joints.cpp)
    void BuildJointConstraints(uint32_t joint);
    void UpdateJointFrames(uint32_t joint);
    void UpdateDriveTarget(JointRecord& j);
    void LinkDrive(JointRecord& j);
    void SetJointInWorld(JointRecord& j, bool in);
    void SyncJoint(uint32_t joint);
    void SyncJointsOf(uint32_t body);
    void DestroyJointAt(uint32_t joint);
    void CollectBrokenJoints();
    void ApplyProjection();
    const btTransform& ProjectionPose(uint32_t body);
    btRigidBody& RigidOf(uint32_t body) const;

    // stepping and contacts (physics_world.cpp, physics_contacts.cpp)
    void Step();
    void BeginStep(BodyRecord& body);  // the step's start, recorded before its first substep
    void RunSubstep(int index);
    void EndStep();
    void RecoverIfNonFinite(uint32_t body);
    void UpdateContacts();
    const physics_detail::TrackedPair* TouchingBefore(const physics_detail::PairKey& key) const;
    void RecycleEvents();
    void DropPairsOf(ColliderId collider);
};

}  // namespace engine
