/*
 * Static entry points that forward to the one ScenePhysics instance. The world answers queries
 * with collider ids, and ScenePhysics turns these into components. A hit whose id has no component
 * is dropped, so callers get no null colliders from the list queries, and the yes-or-no queries
 * apply the same test through a filter.
 */
#include "engine/physics/physics.h"

#include "engine/physics/scene_physics.h"

namespace engine {

void Physics::Step() { ScenePhysics::Instance().Step(); }

PhysicsWorld& Physics::World() { return ScenePhysics::Instance().world(); }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    ScenePhysics& sp = ScenePhysics::Instance();
    auto found = sp.world().Raycast(origin, direction, maxDistance, layerMask, triggers);
    // With nothing found, hit keeps whatever the caller had in it.
    if (!found) return false;
    hit = sp.ToHit(*found);
    // Only the one hit the world returned is looked at: if it has no component the result is
    // false, though hit has been written and a collider farther along the ray might have one.
    return hit.collider != nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    ScenePhysics& sp = ScenePhysics::Instance();
    std::vector<RaycastHit> out;
    for (const RayHit& h : sp.world().RaycastAll(origin, direction, maxDistance, layerMask, triggers)) {
        RaycastHit hit = sp.ToHit(h);
        // Skipping entries leaves the rest in the order the world gave them.
        if (hit.collider) out.push_back(hit);
    }
    return out;
}

bool Physics::CheckRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                       QueryTriggers triggers, const std::function<bool(Collider&)>& accept) {
    ScenePhysics& sp = ScenePhysics::Instance();
    return sp.world().CheckRay(origin, direction, maxDistance, layerMask, triggers, [&sp, &accept](ColliderId id) {
        Collider* c = sp.ColliderOf(id);
        // An empty accept takes every collider that has a component; the component test comes
        // first, so accept is never handed a null.
        return c && (!accept || accept(*c));
    });
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    ScenePhysics& sp = ScenePhysics::Instance();
    std::vector<Collider*> out;
    for (ColliderId id : sp.world().OverlapSphere(center, radius, layerMask, triggers)) {
        if (Collider* c = sp.ColliderOf(id)) out.push_back(c);
    }
    return out;
}

bool Physics::CheckSphere(const Vec3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    ScenePhysics& sp = ScenePhysics::Instance();
    // The filter mirrors the null check in OverlapSphere, so an overlap with an id that has no
    // component doesn't count here either.
    return sp.world().CheckSphere(center, radius, layerMask, triggers,
                                  [&sp](ColliderId id) { return sp.ColliderOf(id) != nullptr; });
}

}  // namespace engine
