#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/query_candidates.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet needs a finite ray; nothing in an arena is farther than this.
constexpr float kMaxRayDistance = 10000.0f;

// Collects hits on colliders that pass the layer and trigger filter; Bullet's own group test
// would also apply the hit object's mask, which a query must ignore.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl& world;
    uint32_t layerMask;
    QueryTriggers triggers;
    bool all;
    btVector3 from, to;
    std::vector<RayHit> hits;

    RayCollector(const PhysicsWorld::Impl& w, uint32_t mask, QueryTriggers t, bool everyHit, const btVector3& a,
                 const btVector3& b)
        : world(w), layerMask(mask), triggers(t), all(everyHit), from(a), to(b) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (uint32_t(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderId id = world.ResolveCollider(r.m_collisionObject, child);
        if (!world.ColliderPasses(id, layerMask, triggers)) return m_closestHitFraction;
        btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RayHit hit;
        hit.collider = id;
        hit.body = world.bodies.IdOf(world.colliders.Get(id)->body);
        hit.point = FromBt(lerp(from, to, r.m_hitFraction));
        hit.normal = FromBt(normal.normalized());
        hit.distance = float(r.m_hitFraction * (to - from).length());
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        hits.assign(1, hit);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Stops at the first hit that accept takes: the objects after it skip their narrow phase, and so
// does an object none of whose colliders accept would take, whatever the ray hits on it.
struct AnyRayCollector : RayCollector {
    const std::function<bool(ColliderId)>& accept;
    bool any = false;

    AnyRayCollector(const PhysicsWorld::Impl& w, uint32_t mask, QueryTriggers t, const btVector3& a, const btVector3& b,
                    const std::function<bool(ColliderId)>& take)
        : RayCollector(w, mask, t, true, a, b), accept(take) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !any && RayCollector::needsCollision(proxy) && MayTake(*static_cast<btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (any) return m_closestHitFraction;
        RayCollector::addSingleResult(r, normalInWorld);
        for (const RayHit& hit : hits) any = any || Takes(hit.collider);
        hits.clear();
        return m_closestHitFraction;
    }

private:
    bool Takes(ColliderId id) const { return !accept || accept(id); }
    // The colliders a hit on the object can name (ResolveCollider's).
    bool MayTake(const btCollisionObject& object) const {
        if (!accept) return true;
        if (object.getUserIndex2() >= 0) return Passes(world.colliders.IdOf(uint32_t(object.getUserIndex2())));
        int body = object.getUserIndex();
        if (body < 0 || uint32_t(body) >= world.bodies.Slots()) return false;
        for (uint32_t c : world.bodies.At(uint32_t(body)).shapeColliders) {
            if (Passes(world.colliders.IdOf(c))) return true;
        }
        return false;
    }
    bool Passes(ColliderId id) const { return world.ColliderPasses(id, layerMask, triggers) && Takes(id); }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& world;
    const btCollisionObject* probe;
    uint32_t layerMask;
    QueryTriggers triggers;
    std::vector<ColliderId> found;

    OverlapCollector(const PhysicsWorld::Impl& w, const btCollisionObject* p, uint32_t mask, QueryTriggers t)
        : world(w), probe(p), layerMask(mask), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (uint32_t(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderId id = world.ResolveCollider(other, probeFirst ? index1 : index0);
        if (!world.ColliderPasses(id, layerMask, triggers)) return 0;
        if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
        return 0;
    }
};

// Stops at the first collider that passes: the candidates after it skip their narrow phase.
struct AnyOverlapCollector : OverlapCollector {
    const std::function<bool(ColliderId)>& accept;
    bool any = false;

    AnyOverlapCollector(const PhysicsWorld::Impl& w, const btCollisionObject* p, uint32_t mask, QueryTriggers t,
                        const std::function<bool(ColliderId)>& a)
        : OverlapCollector(w, p, mask, t), accept(a) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return !any && OverlapCollector::needsCollision(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        if (any) return 0;
        OverlapCollector::addSingleResult(cp, w0, part0, index0, w1, part1, index1);
        for (ColliderId id : found) any = any || !accept || accept(id);
        found.clear();
        return 0;
    }
};

// A sphere outside the world, for one contact test against it.
struct SphereProbe {
    btSphereShape shape;
    btCollisionObject object;

    SphereProbe(const Vec3& center, float radius) : shape(std::max(radius, kMinColliderSize)) {
        object.setCollisionShape(&shape);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    }
};

bool SphereArguments(const Vec3& center, float radius) {
    if (!math::IsFinite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Warning("physics: sphere overlap with a non-finite centre or bad radius; nothing found");
        return false;
    }
    return true;
}

bool RayArguments(const Vec3& origin, const Vec3& direction, float& maxDistance) {
    if (!math::IsFinite(origin) || !math::IsFinite(direction) || glm::length(direction) < 1e-9f ||
        std::isnan(maxDistance)) {
        Log::Warning("physics: ray cast with a non-finite origin, zero direction or bad length; no hit");
        return false;
    }
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    return maxDistance > 0;
}

btTransform Placed(const btVector3& origin) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(origin);
    return t;
}

btCollisionObject& ObjectOf(const btDbvtProxy& proxy) { return *static_cast<btCollisionObject*>(proxy.m_clientObject); }

// A list this long costs more to walk than the tree does for a short ray or a small sphere: the
// tree passes whole branches of a crowd's parts at once.
constexpr size_t kMostListed = 48;

// The entries a query on layerMask walks, or null when it walks the tree.
const std::vector<btDbvtProxy*>* Listed(const PhysicsWorld::Impl& w, uint32_t layerMask) {
    if (w.queryWalk == PhysicsWorld::QueryWalk::BroadphaseTree) return nullptr;
    const std::vector<btDbvtProxy*>& list = w.queryCandidates.On(layerMask, *w.world, *w.broadphase);
    bool cheaper = list.size() <= kMostListed || w.queryWalk == PhysicsWorld::QueryWalk::LayerLists;
    return cheaper ? &list : nullptr;
}

// The nearest hit among the listed entries the ray crosses. Bullet's tree walk keeps the first of
// two objects hit at the same fraction, and which is first is the tree's order, so a tie is left
// to the tree walk.
struct ListedHit {
    std::optional<RayHit> hit;
    bool tie = false;
};

ListedHit NearestOnList(const PhysicsWorld::Impl& w, const std::vector<btDbvtProxy*>& listed, const btVector3& from,
                        const btVector3& to, uint32_t layerMask, QueryTriggers triggers) {
    RaySlabs slabs(from, to);
    btTransform fromPose = Placed(from), toPose = Placed(to);
    RayCollector one(w, layerMask, triggers, false, from, to);
    ListedHit out;
    btScalar nearest = 1;
    for (btDbvtProxy* proxy : listed) {
        if (!slabs.Crosses(*proxy) || !one.needsCollision(proxy)) continue;
        // Each object on its own: what it reports does not depend on the objects before it.
        one.hits.clear();
        one.m_closestHitFraction = 1;
        btCollisionObject& object = ObjectOf(*proxy);
        btCollisionWorld::rayTestSingle(fromPose, toPose, &object, object.getCollisionShape(), object.getWorldTransform(),
                                        one);
        if (one.hits.empty()) continue;
        if (!out.hit || one.m_closestHitFraction < nearest) {
            out.hit = one.hits.front();
            nearest = one.m_closestHitFraction;
            out.tie = false;
        } else if (one.m_closestHitFraction == nearest) {
            out.tie = true;
        }
    }
    return out;
}

// Every hit on the listed entries the ray crosses, nearest first; false when two are equally far,
// whose order would be the tree walk's.
bool AllOnList(const PhysicsWorld::Impl& w, const std::vector<btDbvtProxy*>& listed, const btVector3& from,
               const btVector3& to, uint32_t layerMask, QueryTriggers triggers, std::vector<RayHit>& hits) {
    RaySlabs slabs(from, to);
    btTransform fromPose = Placed(from), toPose = Placed(to);
    RayCollector all(w, layerMask, triggers, true, from, to);
    for (btDbvtProxy* proxy : listed) {
        if (!slabs.Crosses(*proxy) || !all.needsCollision(proxy)) continue;
        btCollisionObject& object = ObjectOf(*proxy);
        btCollisionWorld::rayTestSingle(fromPose, toPose, &object, object.getCollisionShape(), object.getWorldTransform(),
                                        all);
    }
    std::stable_sort(all.hits.begin(), all.hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    for (size_t i = 1; i < all.hits.size(); ++i) {
        if (all.hits[i].distance == all.hits[i - 1].distance) return false;
    }
    hits = std::move(all.hits);
    return true;
}

// The contact test of the probe against the listed entries its box reaches, as Bullet's contact
// test runs it against the entries its tree walk reaches. What the overlap collectors gather does
// not depend on the order.
void ContactOnList(const PhysicsWorld::Impl& w, const std::vector<btDbvtProxy*>& listed, btCollisionObject& probe,
                   btCollisionWorld::ContactResultCallback& collector) {
    btVector3 aabbMin, aabbMax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), aabbMin, aabbMax);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (btDbvtProxy* proxy : listed) {
        btCollisionObject& object = ObjectOf(*proxy);
        if (&object == &probe || !BoxReaches(*proxy, box) || !collector.needsCollision(proxy)) continue;
        w.world->contactPairTest(&probe, &object, collector);
    }
}

}  // namespace

void PhysicsWorld::SetQueryWalk(QueryWalk walk) { impl_->queryWalk = walk; }

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) const {
    if (!RayArguments(origin, direction, maxDistance)) return std::nullopt;
    btVector3 from = ToBt(origin), to = ToBt(origin + math::Normalized(direction) * maxDistance);
    if (const std::vector<btDbvtProxy*>* listed = Listed(*impl_, layerMask)) {
        ListedHit nearest = NearestOnList(*impl_, *listed, from, to, layerMask, triggers);
        if (!nearest.tie) return nearest.hit;
    }
    RayCollector collector(*impl_, layerMask, triggers, false, from, to);
    impl_->world->rayTest(from, to, collector);
    if (collector.hits.empty()) return std::nullopt;
    return collector.hits.front();
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) const {
    if (!RayArguments(origin, direction, maxDistance)) return {};
    btVector3 from = ToBt(origin), to = ToBt(origin + math::Normalized(direction) * maxDistance);
    std::vector<RayHit> hits;
    const std::vector<btDbvtProxy*>* listed = Listed(*impl_, layerMask);
    if (listed && AllOnList(*impl_, *listed, from, to, layerMask, triggers, hits)) return hits;
    RayCollector collector(*impl_, layerMask, triggers, true, from, to);
    impl_->world->rayTest(from, to, collector);
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return collector.hits;
}

bool PhysicsWorld::CheckRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                            QueryTriggers triggers, const std::function<bool(ColliderId)>& accept) const {
    if (!RayArguments(origin, direction, maxDistance)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + math::Normalized(direction) * maxDistance);
    AnyRayCollector collector(*impl_, layerMask, triggers, from, to, accept);
    // Whether any hit is taken does not depend on the order the objects are tested in.
    if (const std::vector<btDbvtProxy*>* listed = Listed(*impl_, layerMask)) {
        RaySlabs slabs(from, to);
        btTransform fromPose = Placed(from), toPose = Placed(to);
        for (btDbvtProxy* proxy : *listed) {
            if (!slabs.Crosses(*proxy) || !collector.needsCollision(proxy)) continue;
            btCollisionObject& object = ObjectOf(*proxy);
            btCollisionWorld::rayTestSingle(fromPose, toPose, &object, object.getCollisionShape(),
                                            object.getWorldTransform(), collector);
        }
    } else {
        impl_->world->rayTest(from, to, collector);
    }
    return collector.any;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) const {
    if (!SphereArguments(center, radius)) return {};
    SphereProbe probe(center, radius);
    OverlapCollector collector(*impl_, &probe.object, layerMask, triggers);
    if (const std::vector<btDbvtProxy*>* listed = Listed(*impl_, layerMask)) {
        ContactOnList(*impl_, *listed, probe.object, collector);
    } else {
        impl_->world->contactTest(&probe.object, collector);
    }
    std::sort(collector.found.begin(), collector.found.end(),
              [](ColliderId a, ColliderId b) { return a.index < b.index; });
    return collector.found;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers,
                               const std::function<bool(ColliderId)>& accept) const {
    if (!SphereArguments(center, radius)) return false;
    SphereProbe probe(center, radius);
    AnyOverlapCollector collector(*impl_, &probe.object, layerMask, triggers, accept);
    if (const std::vector<btDbvtProxy*>* listed = Listed(*impl_, layerMask)) {
        ContactOnList(*impl_, *listed, probe.object, collector);
    } else {
        impl_->world->contactTest(&probe.object, collector);
    }
    return collector.any;
}

}  // namespace engine
