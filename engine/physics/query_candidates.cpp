#include "engine/physics/query_candidates.h"

#include <LinearMath/btAabbUtil2.h>

namespace engine::physics_detail {

// The same arithmetic, in the same order, as the set-up of Bullet's ray test (its single-ray
// callback), so the slabs are the very floats its tree walk compares.
RaySlabs::RaySlabs(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
    btVector3 direction = rayTo - rayFrom;
    direction.normalize();
    for (int i = 0; i < 3; ++i) {
        inverseDirection[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    }
    for (int i = 0; i < 3; ++i) signs[i] = inverseDirection[i] < btScalar(0);
    lambdaMax = direction.dot(rayTo - rayFrom);
}

bool RaySlabs::Crosses(const btDbvtProxy& proxy) const {
    // The tree walk's bounds are the box less a zero-sized query box: the box itself.
    const btDbvtVolume& volume = proxy.leaf->volume;
    btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(from, inverseDirection, signs, bounds, tmin, 0, lambdaMax);
}

bool BoxReaches(const btDbvtProxy& proxy, const btDbvtVolume& box) { return Intersect(proxy.leaf->volume, box); }

const std::vector<btDbvtProxy*>& QueryCandidates::On(uint32_t layerMask, const btCollisionWorld& world,
                                                     const btDbvtBroadphase& broadphase) {
    int objects = world.getNumCollisionObjects();
    if (broadphase.m_gid != lastProxyId_ || objects != objectCount_) {
        lists_.clear();
        lastProxyId_ = broadphase.m_gid;
        objectCount_ = objects;
    }
    for (const List& list : lists_) {
        if (list.mask == layerMask) return list.proxies;
    }
    if (lists_.size() >= kMaxLists) lists_.clear();
    List& list = lists_.emplace_back();
    list.mask = layerMask;
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
        if (proxy && (uint32_t(proxy->m_collisionFilterGroup) & layerMask) != 0) {
            list.proxies.push_back(static_cast<btDbvtProxy*>(proxy));
        }
    }
    return list.proxies;
}

}  // namespace engine::physics_detail
