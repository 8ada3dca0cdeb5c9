// physics/query_candidates: the broadphase entries a ray or sphere query on some layers can
// find, kept per layer mask, and the exact box tests Bullet's broadphase tree puts them through.
// A query walks its short list instead of the whole tree (a ground probe's tree walk passes every
// ragdoll part around it) and tests each entry's tree box just as the tree walk tests it, so it
// reaches the same entries. Private to engine/physics; include only from its .cpp files and tests.
#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::physics_detail {

// A ray's slabs as Bullet's ray test sets them up for its tree walk.
struct RaySlabs {
    btVector3 from;
    btVector3 inverseDirection;
    unsigned int signs[3];
    btScalar lambdaMax;

    RaySlabs(const btVector3& from, const btVector3& to);
    // Whether the tree walk reaches this entry: its tree box (not the object's own, tighter one).
    bool Crosses(const btDbvtProxy& proxy) const;
};

// Whether an overlap test of the box aabbMin..aabbMax reaches this entry.
bool BoxReaches(const btDbvtProxy& proxy, const btDbvtVolume& box);

class QueryCandidates {
public:
    // Every broadphase entry whose filter group meets layerMask, in the world's object order.
    // Bullet numbers each new broadphase entry, and removing one shortens the world's object
    // list, so the lists are made again once either has changed: an entry changes its group only
    // by being made again.
    const std::vector<btDbvtProxy*>& On(uint32_t layerMask, const btCollisionWorld& world,
                                        const btDbvtBroadphase& broadphase);

private:
    struct List {
        uint32_t mask = 0;
        std::vector<btDbvtProxy*> proxies;
    };
    static constexpr size_t kMaxLists = 16;  // masks kept at once; callers use a handful
    int lastProxyId_ = -1;
    int objectCount_ = -1;
    std::vector<List> lists_;
};

}  // namespace engine::physics_detail
