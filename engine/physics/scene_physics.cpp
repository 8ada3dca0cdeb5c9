/*
 * Binds scene components to a PhysicsWorld and carries state both ways around each step. Step
 * pushes layer masks, collider definitions and code-moved poses into the world, advances it,
 * writes the resulting poses back to transforms, then turns contact and joint-break events into
 * component callbacks. A collider goes on the nearest body at or above its object, or on a static
 * body of its own. Components keep the serial of the world that made their handles, so handles
 * from an earlier world are told apart. Version counters for the hierarchy and for bodies_ decide
 * when cached lookups and the write-back order are rebuilt.
 */
#include "engine/physics/scene_physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/singletons.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Incremented before use, so the first world gets 1 and a world made after teardown never shares a
// serial with the one before it.
uint64_t gWorldSerial = 0;

std::unique_ptr<ScenePhysics>& Slot() {
    static auto& slot = *new std::unique_ptr<ScenePhysics>;  // never destroyed: see Singletons
    return slot;
}

// A pose written to a transform and read back through its parents comes out slightly rounded.
// Without this slack that rounding would count as a move and the body would be re-posed for it.
constexpr float kPoseTolerance = 1e-4f;    // metres
constexpr float kAngleTolerance = 1e-3f;   // degrees

}  // namespace

bool MovedByCode(const Vec3& a, const Quat& qa, const Vec3& b, const Quat& qb) {
    if (glm::distance(a, b) > kPoseTolerance) return true;
    // The angle tolerance lies below the smallest turn a float cosine under 1 can give (the
    // float below 1 is 0.0396 degrees), so the turn is past it exactly when the cosine is under
    // 1: the same answer as the angle's, without its arc cosine. A NaN is past neither.
    static_assert(kAngleTolerance < 0.0396f);
    return math::HalfAngleCosine(qa, qb) < 1.0f;
}

namespace {

// Derived lengths and offsets are compared with slack, since they are recomputed from world
// placements and carry rounding; values copied straight from the collider must match exactly. A
// field left out here would not reach the world when it alone changes.
bool SameDef(const ColliderDef& a, const ColliderDef& b) {
    auto near = [](const Vec3& x, const Vec3& y) { return glm::distance(x, y) <= 1e-5f; };
    return a.shape == b.shape && a.isTrigger == b.isTrigger && a.triggerLayers == b.triggerLayers && a.layer == b.layer && a.direction == b.direction &&
           near(a.localPosition, b.localPosition) && math::Angle(a.localRotation, b.localRotation) <= kAngleTolerance &&
           near(a.center, b.center) && near(a.size, b.size) && std::abs(a.radius - b.radius) <= 1e-5f &&
           std::abs(a.height - b.height) <= 1e-5f && a.friction == b.friction && a.bounciness == b.bounciness;
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Components on the collider's object and, when it differs, on its body's object, into out.
void CollectReceivers(Collider& collider, std::vector<Ref<Component>>& out) {
    out.clear();
    GameObject* objects[2] = {&collider.gameObject(), nullptr};
    Rigidbody* rb = collider.attachedRigidbody();
    // The second slot stays null when the body sits on the collider's own object, or its
    // components would get each event twice.
    if (rb && &rb->gameObject() != &collider.gameObject()) objects[1] = &rb->gameObject();
    for (GameObject* o : objects) {
        if (!o || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) out.emplace_back(c.get());
    }
}

// Fills c in place, so its contact list keeps its capacity from one event to the next.
void FillCollision(Collision& c, Collider& self, Collider& other, const ContactEvent& e, bool selfIsA) {
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.gameObject();
    c.transform = &other.transform();
    c.thisCollider = &self;
    // The event is expressed from side A. Side B gets the opposite signs: a normal of (0, 1, 0)
    // for A reads (0, -1, 0) for B, and the relative velocity flips likewise.
    c.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
    c.contacts.assign(e.contacts.begin(), e.contacts.end());
    if (!selfIsA) {
        for (ContactPoint& p : c.contacts) p.normal = -p.normal;
    }
}

}  // namespace

Placement PlacementOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

ScenePhysics& ScenePhysics::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new ScenePhysics());
        // Empties the slot but leaves the slot itself, so IfExists reads null after teardown. A
        // later Instance call would make a new world with a new serial and register again.
        Singletons::Register([] { Slot().reset(); });
    }
    return *slot;
}

ScenePhysics* ScenePhysics::IfExists() { return Slot().get(); }

ScenePhysics::ScenePhysics() : serial_(++gWorldSerial) {
    // All ones is taken as the state of a fresh world: if Layers also gives all ones, SyncLayers
    // returns early and the world is told nothing.
    layerMasks_.fill(~0u);
    SyncLayers();
}

void ScenePhysics::SyncLayers() {
    std::array<uint32_t, 32> masks;
    for (int layer = 0; layer < 32; ++layer) masks[layer] = Layers::CollisionMask(layer);
    if (masks == layerMasks_) return;
    layerMasks_ = masks;
    world_.SetLayerCollisionMasks(masks);
}

void ScenePhysics::Track(Rigidbody& body) {
    bodies_.emplace_back(&body);
    // Entries of the write plan are indices into bodies_, so a gain here must invalidate the plan.
    ++bodiesVersion_;
}

Rigidbody* ScenePhysics::NearestBody(const Collider& collider) const {
    // Looked up for every collider every step; the answer only changes with the hierarchy.
    uint64_t now = collider.scene().structureVersion();
    // A cached null is an answer too: a collider with no body above it is not walked again until
    // the structure version changes. A cached body marked destroyed forces a new walk even at the
    // same version.
    if (collider.nearestAt_ == now && (!collider.nearest_ || !collider.nearest_->destroyed_)) return collider.nearest_;
    collider.nearest_ = nullptr;
    // Starts at the collider's own object, so a body there wins over one on an ancestor.
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && !rb->destroyed_) {
            collider.nearest_ = rb;
            break;
        }
    }
    collider.nearestAt_ = now;
    return collider.nearest_;
}

bool ScenePhysics::InWorldAndEnabled(const Rigidbody& rb) const {
    // What bodyId() and IsBodyEnabled say together, without finding this binding again.
    return rb.worldSerial_ == serial_ && world_.IsBodyEnabled(rb.body_);
}

Placement ScenePhysics::BodyPlacement(Rigidbody& rb) {
    // Outside the sync, code may move transforms between two calls, so the placement is read
    // afresh each time.
    if (syncPass_ == 0) return PlacementOf(rb.transform());
    // The first request in a pass walks the parents and stamps the body; later ones in that pass
    // reuse the result. A body with three colliders on its object is walked once. syncCount_ only
    // grows, so an earlier step's stamp does not match.
    if (rb.syncPass_ != syncPass_) {
        Placement p = PlacementOf(rb.transform());
        rb.syncPosition_ = p.position;
        rb.syncRotation_ = p.rotation;
        rb.syncScale_ = p.scale;
        rb.syncPass_ = syncPass_;
    }
    return Placement{rb.syncPosition_, rb.syncRotation_, rb.syncScale_};
}

Placement ScenePhysics::ColliderPlacement(const Collider& c, Rigidbody* owner) {
    if (owner && &owner->gameObject() == &c.gameObject()) return BodyPlacement(*owner);
    return PlacementOf(c.transform());
}

ColliderDef ScenePhysics::DefFor(const Collider& c, const Placement& at, Rigidbody* owner) {
    ColliderDef d = c.LocalShape();
    // The world's shapes carry no scale, so it is baked into the dimensions here. The absolute
    // value keeps a mirrored object, say scale -2, from giving negative sizes.
    Vec3 s = glm::abs(at.scale);
    d.center *= s;
    if (d.shape == ShapeType::Box) d.size *= s;
    if (d.shape == ShapeType::Sphere) d.radius *= std::max({s.x, s.y, s.z});
    if (d.shape == ShapeType::Capsule) {
        // Clamped only to index the scale; the definition keeps its direction as given. With
        // direction 1, scale (2, 3, 1), height 2 and radius 0.5, the height becomes 2 * 3 = 6 and
        // the radius 0.5 * max(1, 2) = 1.
        int axis = std::clamp(d.direction, 0, 2);
        d.height *= s[axis];
        d.radius *= std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    }
    d.isTrigger = c.isTrigger();
    d.triggerLayers = c.triggerLayers();
    d.friction = c.friction();
    d.bounciness = c.bounciness();
    d.layer = c.gameObject().layer();
    // Only a collider on another object than its body needs an offset, taken in the body's
    // unscaled frame: body at (1, 0, 0) without rotation and collider at (3, 0, 0) give (2, 0, 0).
    // A static body is created at the collider's own pose, so it needs none.
    if (owner && &owner->gameObject() != &c.gameObject()) {
        Placement body = BodyPlacement(*owner);
        Quat inv = glm::inverse(body.rotation);
        d.localPosition = inv * (at.position - body.position);
        d.localRotation = glm::normalize(inv * at.rotation);
    }
    return d;
}

void ScenePhysics::AttachCollider(Collider& c) {
    if (c.destroyed_) return;
    Rigidbody* owner = NearestBody(c);
    BodyId body = owner ? owner->EnsureBody() : BodyId{};
    // Reached with no body above, or when EnsureBody gave a null id. The owner is cleared so that
    // DefFor adds no offset and owner_ records that the collider stands on its own static body.
    if (body.IsNull()) {
        owner = nullptr;
        BodyDef def;
        def.type = BodyType::Static;
        Placement at = PlacementOf(c.transform());
        def.position = at.position;
        def.rotation = at.rotation;
        c.staticBody_ = world_.CreateBody(def);
        body = c.staticBody_;
    }
    Placement at = ColliderPlacement(c, owner);
    ColliderDef def = DefFor(c, at, owner);
    c.id_ = world_.AddCollider(body, def);
    c.applied_ = def;
    c.defDirty_ = true;  // the next refresh compares afresh
    c.owner_ = owner;
    // Tested before the serial is stamped below. DetachCollider leaves the serial alone, so
    // attaching again in the same world does not list the collider twice.
    if (c.worldSerial_ != serial_) colliders_.emplace_back(&c);
    c.worldSerial_ = serial_;
    if (!c.isActiveAndEnabled()) world_.SetColliderEnabled(c.id_, false);
    MapCollider(c.id_, &c);
}

void ScenePhysics::DetachCollider(Collider& c) {
    // With another world's serial the handles mean nothing here, so they are only cleared. The map
    // entry goes first, while the id is still at hand, and a static body is destroyed whole, its
    // collider with it.
    if (c.worldSerial_ == serial_ && !c.id_.IsNull()) {
        MapCollider(c.id_, nullptr);
        if (!c.staticBody_.IsNull()) {
            world_.DestroyBody(c.staticBody_);
        } else {
            world_.RemoveCollider(c.id_);
        }
    }
    c.id_ = {};
    c.staticBody_ = {};
    c.owner_ = nullptr;
}

void ScenePhysics::RefreshCollider(Collider& c) {
    if (c.destroyed_ || c.worldSerial_ != serial_) return;
    Rigidbody* owner = NearestBody(c);
    // The second test catches what the first cannot: when the owning body is gone, owner_ reads
    // null and equals a null owner, yet the collider has no static body to stand on. A detached
    // collider looks the same.
    bool ownerChanged = owner != c.owner_.get() || (!owner && c.staticBody_.IsNull());
    if (ownerChanged || !world_.IsValid(c.id_)) {
        // A disabled collider that lost its body is only detached. It stays in colliders_, and a
        // refresh once it is enabled attaches it again.
        bool enabled = c.isActiveAndEnabled();
        DetachCollider(c);
        if (enabled) AttachCollider(c);
        return;
    }
    Placement at = ColliderPlacement(c, owner);
    // On its body's own object a collider's definition depends only on its own fields, its
    // layer and its world scale: while those stay, rebuilding it would give what it gave.
    bool onBody = owner && &owner->gameObject() == &c.gameObject();
    int layer = c.gameObject().layer();
    // Colliders on child objects and static ones go on to DefFor at each refresh, since their
    // placement can change without any of these fields changing.
    if (onBody && !c.defDirty_ && layer == c.checkedLayer_ && at.scale == c.checkedScale_) return;
    ColliderDef d = DefFor(c, at, owner);
    if (!SameDef(d, c.applied_)) {
        world_.SetColliderDef(c.id_, d);
        c.applied_ = d;
    }
    c.defDirty_ = false;
    c.checkedLayer_ = layer;
    c.checkedScale_ = at.scale;
    // Static geometry moved by code or animation goes where its object now is.
    if (!owner && MovedByCode(at.position, at.rotation, world_.GetPosition(c.staticBody_), world_.GetRotation(c.staticBody_)))
        world_.SetPose(c.staticBody_, at.position, at.rotation);
}

void ScenePhysics::AdoptColliders(Rigidbody& body) {
    // Each collider asks NearestBody again, so one under a nearer body of its own keeps that body.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) RefreshCollider(*c);
}

void ScenePhysics::ReleaseColliders(Rigidbody& body) {
    // Attaching inside this loop does not grow colliders_, because listed colliders already carry
    // this world's serial. NearestBody must no longer find the leaving body, as when it is marked
    // destroyed, or the collider would choose it again.
    for (Ref<Collider>& ref : colliders_) {
        Collider* c = ref.get();
        if (!c || c->owner_.get() != &body) continue;
        bool stays = c->isActiveAndEnabled() && !c->gameObject().destroyed() && !c->destroyed_;
        DetachCollider(*c);
        if (stays) AttachCollider(*c);
    }
}

void ScenePhysics::MapJoint(JointId id, Joint& joint) { jointOf_[id.Key()] = Ref<Joint>(&joint); }

// A null collider clears an entry. Slots are reused under new generations: clearing index 5,
// generation 1, after generation 2 has taken the slot leaves the newer entry alone.
void ScenePhysics::MapCollider(ColliderId id, Collider* collider) {
    if (id.index >= colliderAt_.size()) {
        if (!collider) return;
        colliderAt_.resize(size_t(id.index) + 1);
    }
    ColliderSlot& slot = colliderAt_[id.index];
    if (collider) {
        slot = {id.generation, Ref<Collider>(collider)};
    } else if (slot.generation == id.generation) {
        slot.collider.reset();  // only the entry of this very handle goes
    }
}

Collider* ScenePhysics::ColliderOf(ColliderId id) const {
    if (id.index >= colliderAt_.size()) return nullptr;
    const ColliderSlot& slot = colliderAt_[id.index];
    // Null for a handle whose slot was reused, and for a component that has since been destroyed.
    return slot.generation == id.generation ? slot.collider.get() : nullptr;
}

RaycastHit ScenePhysics::ToHit(const RayHit& hit) const {
    RaycastHit out;
    out.collider = ColliderOf(hit.collider);
    out.rigidbody = out.collider ? out.collider->attachedRigidbody() : nullptr;
    // A hit on a child collider reports its body's transform, not the child's; the collider's own
    // is used only when it has no body.
    if (out.rigidbody) out.transform = &out.rigidbody->transform();
    else if (out.collider) out.transform = &out.collider->transform();
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    return out;
}

// ---- the step

void ScenePhysics::Step() {
    SyncLayers();
    SyncBeforeStep();
    world_.Step();
    WriteBack();
    // Comes last, so callbacks see transforms already at their new poses.
    Dispatch();
}

void ScenePhysics::SyncBeforeStep() {
    std::erase_if(colliders_, [](const Ref<Collider>& r) { return !r; });
    // Erasing shifts the indices the write plan holds, so any loss invalidates it.
    if (std::erase_if(bodies_, [](const Ref<Rigidbody>& r) { return !r; }) > 0) ++bodiesVersion_;
    syncPass_ = ++syncCount_;
    // By index, without a copy of the handles: a refresh may add colliders (they wait for the next
    // step) but never removes one.
    for (size_t i = 0, count = colliders_.size(); i < count; ++i) {
        Collider* c = colliders_[i].get();
        if (c && c->isActiveAndEnabled()) RefreshCollider(*c);
    }
    for (const Ref<Rigidbody>& ref : bodies_) {
        Rigidbody* rb = ref.get();
        if (!rb || !InWorldAndEnabled(*rb)) continue;
        Placement at = BodyPlacement(*rb);
        Vec3 p = rb->hasMoveTarget_ ? rb->movePosition_ : at.position;
        Quat q = rb->hasMoveTarget_ ? rb->moveRotation_ : at.rotation;
        // A kinematic body gets a target every step, moved or not. Others are posed only for a
        // move target or a change since the last write-back, which leaves the simulation's own
        // pose alone: written at y = 2 and now at 2.5, the body jumps; at 2.00005 it does not.
        if (rb->isKinematic_) {
            world_.SetKinematicTarget(rb->body_, p, q);
        } else if (rb->hasMoveTarget_ || MovedByCode(p, q, rb->writtenPosition_, rb->writtenRotation_)) {
            world_.SetPose(rb->body_, p, q);  // code moved the object: the body jumps with it
        }
    }
    // From here on BodyPlacement reads live transforms again, as colliders attached from callbacks
    // need.
    syncPass_ = 0;
}

int ScenePhysics::DepthOf(Rigidbody& rb) {
    // Changes only with the hierarchy.
    uint64_t now = rb.scene().structureVersion();
    if (rb.depthAt_ != now) {
        rb.depth_ = Depth(rb.transform());
        rb.depthAt_ = now;
    }
    return rb.depth_;
}

bool ScenePhysics::WritePlanHolds() const {
    // Checked first, so once bodies_ has changed the raw scene pointers below are not read.
    if (writePlan_.bodiesVersion != bodiesVersion_) return false;
    for (const auto& [scene, version] : writePlan_.scenes) {
        if (scene->structureVersion() != version) return false;
    }
    return true;
}

void ScenePhysics::BuildWritePlan() {
    std::vector<WriteEntry>& plan = writePlan_.entries;
    plan.clear();
    writePlan_.scenes.clear();
    int deepest = 0;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i].get();
        if (!rb) continue;
        WriteEntry e;
        e.depth = DepthOf(*rb);
        e.slot = uint32_t(i);
        plan.push_back(e);
        deepest = std::max(deepest, e.depth);
        const Scene* scene = &rb->scene();
        auto known = [scene](const auto& s) { return s.first == scene; };
        if (std::none_of(writePlan_.scenes.begin(), writePlan_.scenes.end(), known))
            writePlan_.scenes.emplace_back(scene, scene->structureVersion());
    }
    // A stable counting sort by depth: the depths are few and small.
    std::vector<size_t> starts(size_t(deepest) + 2, 0);
    // Counts go one place up, so the running sum gives each depth its first index. Depths 0, 2, 0,
    // 1 give counts 0, 2, 1, 1 and starts 0, 2, 3, 4: depth 0 fills places 0 and 1, depth 1 place
    // 2, depth 2 place 3.
    for (const WriteEntry& e : plan) ++starts[size_t(e.depth) + 1];
    for (size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
    std::vector<WriteEntry> sorted(plan.size());
    for (const WriteEntry& e : plan) sorted[starts[size_t(e.depth)]++] = e;
    plan.swap(sorted);
    // Links to the entries on the parent's transform (all one level up, so all before). The
    // entries by transform, in plan order within one transform: the last before i on i's own
    // transform and the last on its parent's are found by search.
    std::vector<std::pair<const Transform*, int>>& byTransform = planScratch_;
    byTransform.clear();
    for (size_t i = 0; i < plan.size(); ++i) byTransform.emplace_back(&bodies_[plan[i].slot]->transform(), int(i));
    auto before = [](const std::pair<const Transform*, int>& x, const std::pair<const Transform*, int>& y) {
        // std::less orders unrelated pointers consistently, which a plain < does not guarantee.
        return std::less<const Transform*>()(x.first, y.first) || (x.first == y.first && x.second < y.second);
    };
    std::sort(byTransform.begin(), byTransform.end(), before);
    for (size_t k = 0; k < byTransform.size(); ++k) {
        const auto& [transform, i] = byTransform[k];
        if (k > 0 && byTransform[k - 1].first == transform) plan[size_t(i)].sameTransformBefore = byTransform[k - 1].second;
        const Transform* up = transform->parent();
        if (!up) continue;
        // The largest int sorts after every real index, so the search lands just past the last
        // entry on the parent's transform.
        auto after = std::upper_bound(byTransform.begin(), byTransform.end(), std::make_pair(up, std::numeric_limits<int>::max()), before);
        // When the direct parent carries no body the link stays -1, even if a grandparent has one;
        // WriteBack then reads the parent's transform instead.
        if (after != byTransform.begin() && std::prev(after)->first == up) plan[size_t(i)].parentEntry = std::prev(after)->second;
    }
    writePlan_.bodiesVersion = bodiesVersion_;
}

void ScenePhysics::WriteBack() {
    // Parents first: writing a parent's pose moves its children's transforms with it.
    if (!WritePlanHolds()) BuildWritePlan();
    std::vector<WriteEntry>& plan = writePlan_.entries;
    for (WriteEntry& e : plan) {
        // Cleared before any skip, so a body not written this step cannot hand its children a pose
        // from an earlier one.
        e.written = false;
        Rigidbody* rb = bodies_[e.slot].get();
        if (!rb || !InWorldAndEnabled(*rb)) continue;
        // Without a move target a kinematic body follows its transform, so there is nothing to
        // write back.
        if (rb->isKinematic_ && !rb->hasMoveTarget_) continue;
        Transform& t = rb->transform();
        Placement parent;
        if (const Transform* up = t.parent()) {
            // The last body on the parent's transform written this step (should two share it).
            int j = e.parentEntry;
            while (j >= 0 && !plan[size_t(j)].written) j = plan[size_t(j)].sameTransformBefore;
            // The fallback walks the live transforms, which already hold the new poses of
            // ancestors written earlier in this loop.
            parent = j >= 0 ? plan[size_t(j)].pose : PlacementOf(*up);
        }
        Vec3 p;
        Quat q;
        world_.GetPose(rb->body_, p, q);
        Vec3 local = glm::inverse(parent.rotation) * (p - parent.position);
        Vec3 s = parent.scale;
        // Undoes the parent's scale: parent at (1, 0, 0) with scale 2 and body at (5, 0, 0) give 4
        // / 2 = 2. An axis scaled to zero gets 0 instead of a division by zero.
        t.SetLocalPosition({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0});
        t.SetLocalRotation(glm::inverse(parent.rotation) * q);
        e.pose = Placement{p, q, parent.scale * t.localScale()};
        e.written = true;
        // The next sync compares the transform with these to tell whether code moved it.
        rb->writtenPosition_ = p;
        rb->writtenRotation_ = q;
        // A move target serves one written step; a body skipped above keeps its target until it is
        // written.
        rb->hasMoveTarget_ = false;
    }
}

void ScenePhysics::Dispatch() {
    // Copies, since a callback may change the world; into buffers kept between steps (a
    // callback that steps the world again gets fresh ones).
    std::vector<ContactEvent> contacts = std::move(contactScratch_);
    std::vector<JointBreakEvent> breaks = std::move(breakScratch_);
    contacts.assign(world_.ContactEvents().begin(), world_.ContactEvents().end());
    breaks.assign(world_.JointBreakEvents().begin(), world_.JointBreakEvents().end());
    for (const ContactEvent& e : contacts) DispatchContact(e);
    for (const JointBreakEvent& e : breaks) DispatchBreak(e);
    contactScratch_ = std::move(contacts);
    breakScratch_ = std::move(breaks);
}

void ScenePhysics::DispatchContact(const ContactEvent& e) {
    // Held as handles, not raw pointers, because a callback below may destroy either collider.
    Ref<Collider> a = ColliderOf(e.colliderA), b = ColliderOf(e.colliderB);
    // An event is dropped when either side no longer maps to a component, as after DetachCollider.
    // Triggers report enter and exit only.
    if (!a || !b || e.type == ContactEventType::TriggerStay) return;
    bool trigger = e.type == ContactEventType::TriggerEnter || e.type == ContactEventType::TriggerExit;
    std::vector<Ref<Component>> receivers = std::move(receiverScratch_);
    Collision collision = std::move(collisionScratch_);
    for (bool sideA : {true, false}) {
        Ref<Collider>& self = sideA ? a : b;
        Ref<Collider>& other = sideA ? b : a;
        // Side A's callbacks may have destroyed a collider; side B's receivers then hear nothing
        // of this event.
        if (!self || !other) break;
        if (!trigger) FillCollision(collision, *self, *other, e, sideA);
        CollectReceivers(*self, receivers);
        for (Ref<Component>& r : receivers) {
            Component* c = r.get();
            // Checked before each call, since an earlier receiver may have destroyed this one or
            // the other collider.
            if (!c || !other) continue;
            switch (e.type) {
                case ContactEventType::CollisionEnter: c->OnCollisionEnter(collision); break;
                case ContactEventType::CollisionStay: c->OnCollisionStay(collision); break;
                case ContactEventType::CollisionExit: c->OnCollisionExit(collision); break;
                case ContactEventType::TriggerEnter: c->OnTriggerEnter(*other); break;
                case ContactEventType::TriggerExit: c->OnTriggerExit(*other); break;
                case ContactEventType::TriggerStay: break;
            }
        }
    }
    receivers.clear();  // no handles held between steps
    receiverScratch_ = std::move(receivers);
    collisionScratch_ = std::move(collision);
}

void ScenePhysics::DispatchBreak(const JointBreakEvent& e) {
    auto it = jointOf_.find(e.joint.Key());
    if (it == jointOf_.end()) return;
    Ref<Joint> joint = it->second;
    // The handle is copied and the entry erased before the call, so a callback that maps joints
    // cannot disturb the iterator, and a second break event for the same key finds nothing.
    jointOf_.erase(it);
    if (joint) joint->Broke(e.breakForce);
}

}  // namespace engine
