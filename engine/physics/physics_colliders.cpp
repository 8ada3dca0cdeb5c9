/*
 * Decides which objects may collide and keeps colliders in step with their bodies. Pairs are
 * sifted in stages: LayerPairFilter in the broadphase, then NearCallback, then needsCollision,
 * which Bullet's default callback asks. Adding, removing or changing a collider edits its record
 * and then rebuilds the body's shape. Triggers on a body that also has solids get collision
 * objects of their own, which are placed again when the body's pose is set. ResolveCollider leads
 * from a Bullet object back to the collider.
 */
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/distant_pairs.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other: if A's mask includes B's group but B's mask lacks A's,
    // the pair is dropped.
    bool layers = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                  (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (!layers) return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !(a->isStaticObject() && b->isStaticObject());
}

FilteringDispatcher::FilteringDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&NearCallback);
}

void FilteringDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
    // The cast holds because the constructor installs this callback on a FilteringDispatcher.
    auto& self = static_cast<FilteringDispatcher&>(dispatcher);
    // Leaving here skips the narrow phase for the pair. Other dispatch modes go to Bullet's
    // default, since the shortcut is limited to discrete tests.
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE && PairStaysApart(pair, self.scratch_)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // A body's own triggers never report the body itself.
    if (a->getUserIndex() >= 0 && a->getUserIndex() == b->getUserIndex()) return false;
    // Two solids that nothing moves have no contact to solve or report; triggers still see them.
    bool solids = a->hasContactResponse() && b->hasContactResponse();
    return !(solids && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
}

}  // namespace physics_detail

// ---- internals

void PhysicsWorld::Impl::FilterOf(const std::vector<uint32_t>& indices, int& group, int& mask) const {
    // One Bullet object has one group and one mask, so its colliders' bits are merged: layers 2
    // and 5 give group 4 | 32 = 36. The layer must be below 32 for the shift. An empty list gives
    // 0 and 0.
    uint32_t g = 0, m = 0;
    for (uint32_t c : indices) {
        const ColliderDef& def = colliders.At(c).def;
        g |= 1u << def.layer;
        m |= layerMasks[def.layer] & (def.isTrigger ? def.triggerLayers : ~0u);
    }
    group = int(g);
    mask = int(m);
}

void PhysicsWorld::Impl::AddTriggerObjectIfNeeded(uint32_t index) {
    ColliderRecord& c = colliders.At(index);
    BodyRecord& b = bodies.At(c.body);
    // Can be called for any collider of a body. A triggerOnly body already has the trigger as its
    // own shape, and an existing object is not made twice.
    if (c.triggerObject || !c.enabled || !c.def.isTrigger || b.triggerOnly || !b.inWorld) return;
    c.triggerShape = MakeShape(c.def);
    c.triggerObject = std::make_unique<btCollisionObject>();
    c.triggerObject->setCollisionShape(c.triggerShape.get());
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Kinematic even on a dynamic body, because it is placed by hand and not simulated. On a
    // static body it is static, so LayerPairFilter drops it against other static objects.
    flags |= b.type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    c.triggerObject->setCollisionFlags(flags);
    // The body's index lets needsCollision skip the body's own solids; the collider's index lets
    // ResolveCollider answer directly.
    c.triggerObject->setUserIndex(int(c.body));
    c.triggerObject->setUserIndex2(int(index));
    // Kept awake because Bullet skips a pair when both objects are inactive.
    c.triggerObject->forceActivationState(DISABLE_DEACTIVATION);
    c.triggerObject->setWorldTransform(ObjectPose(b) * ShapePlacement(c.def));
    int group = 0, mask = 0;
    FilterOf({index}, group, mask);
    world->addCollisionObject(c.triggerObject.get(), group, mask);
    ++b.triggerObjects;
}

void PhysicsWorld::Impl::RemoveTriggerObject(uint32_t index) {
    ColliderRecord& c = colliders.At(index);
    if (!c.triggerObject) return;
    // Removed from the world first, then the object, then the shape it points to.
    world->removeCollisionObject(c.triggerObject.get());
    c.triggerObject.reset();
    c.triggerShape.reset();
    --bodies.At(c.body).triggerObjects;
}

void PhysicsWorld::Impl::PlaceTriggerObjects(const BodyRecord& b) {
    if (b.triggerObjects == 0) return;  // most bodies: no need to look through their colliders
    btTransform pose;
    bool posed = false;
    for (uint32_t index : b.colliders) {
        ColliderRecord& c = colliders.At(index);
        if (!c.triggerObject) continue;
        // The pose is composed at most once, when the first trigger object is found.
        if (!posed) pose = ObjectPose(b), posed = true;
        c.triggerObject->setWorldTransform(Compose(pose, ShapePlacement(c.def)));
    }
}

void PhysicsWorld::Impl::RefilterAll() {
    auto refilter = [this](btCollisionObject* object, const std::vector<uint32_t>& indices) {
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy) return;
        int group = 0, mask = 0;
        FilterOf(indices, group, mask);
        // Must be written before the refresh, which makes a new proxy from these values and
        // thereby discards pairs found under the old filter.
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world->refreshBroadphaseProxy(object);
    };
    for (uint32_t i = 0; i < bodies.Slots(); ++i) {
        BodyRecord& b = bodies.At(i);
        if (!b.alive || !b.inWorld) continue;
        refilter(b.rb.get(), b.shapeColliders);
        for (uint32_t c : b.colliders) {
            if (colliders.At(c).triggerObject) refilter(colliders.At(c).triggerObject.get(), {c});
        }
    }
}

ColliderId PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* object, int childIndex) const {
    int body = object->getUserIndex();
    int collider = object->getUserIndex2();
    if (collider >= 0) return colliders.IdOf(uint32_t(collider));
    if (body < 0 || uint32_t(body) >= bodies.Slots()) return {};
    const BodyRecord& b = bodies.At(uint32_t(body));
    if (b.shapeColliders.empty()) return {};
    // The child index counts for compounds alone; for other shapes the first entry is taken. With
    // a compound of colliders {7, 9}, child 1 gives 9.
    size_t k = b.shape.compound && childIndex >= 0 && size_t(childIndex) < b.shapeColliders.size() ? size_t(childIndex) : 0;
    return colliders.IdOf(b.shapeColliders[k]);
}

bool PhysicsWorld::Impl::ColliderPasses(ColliderId id, uint32_t layerMask, QueryTriggers triggers) const {
    const ColliderRecord* c = colliders.Get(id);
    if (!c || !c->enabled) return false;
    // Layer 3 passes a mask of 8, since 8 >> 3 has its lowest bit set.
    if (!((layerMask >> c->def.layer) & 1u)) return false;
    return triggers == QueryTriggers::Collide || !c->def.isTrigger;
}

// ---- public

ColliderId PhysicsWorld::AddCollider(BodyId bodyId, const ColliderDef& def) {
    auto* b = impl_->bodies.Get(bodyId);
    if (!b) {
        Log::Warning("physics: collider added to a body that does not exist; ignored");
        return {};
    }
    uint32_t index = impl_->colliders.Allocate();
    ColliderRecord& c = impl_->colliders.At(index);
    c.body = bodyId.index;
    c.def = SanitizeColliderDef(def, "physics");
    b->colliders.push_back(index);
    impl_->Rebuild(bodyId.index);
    return impl_->colliders.IdOf(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    auto* c = impl_->colliders.Get(id);
    if (!c) return;
    // Copied out because the collider's record is freed before Rebuild needs the body.
    uint32_t body = c->body;
    // Must happen before the collider leaves the list, as Rebuild removes trigger objects just for
    // listed colliders.
    impl_->RemoveTriggerObject(id.index);
    impl_->DropPairsOf(id);
    auto& list = impl_->bodies.At(body).colliders;
    list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    impl_->colliders.Free(id.index);
    impl_->Rebuild(body);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->colliders.Get(id) != nullptr; }

void PhysicsWorld::SetColliderDef(ColliderId id, const ColliderDef& def) {
    auto* c = impl_->colliders.Get(id);
    if (!c) return;
    // Pairs are not dropped: if the collider changes between solid and trigger, UpdateContacts
    // ends the old kind and opens the new one.
    c->def = SanitizeColliderDef(def, "physics");
    impl_->Rebuild(c->body);
}

const ColliderDef* PhysicsWorld::GetColliderDef(ColliderId id) const {
    auto* c = impl_->colliders.Get(id);
    // Points into the collider's record, so it shows later changes and must not be kept beyond the
    // collider's life.
    return c ? &c->def : nullptr;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    auto* c = impl_->colliders.Get(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    // Queues the exit events now, before Rebuild leaves the collider out of the shape.
    if (!enabled) impl_->DropPairsOf(id);
    impl_->Rebuild(c->body);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    auto* c = impl_->colliders.Get(id);
    return c && c->enabled;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
    auto* c = impl_->colliders.Get(id);
    return c ? impl_->bodies.IdOf(c->body) : BodyId{};
}

uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
    auto* c = impl_->colliders.Get(id);
    return c ? c->def.userData : 0;
}

}  // namespace engine
