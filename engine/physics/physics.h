// physics/physics: the running game's physics for scene components: the one world, its step
// with the transform sync and the collision, trigger and joint-break callbacks, and ray and
// sphere queries that answer with components. Depends on scene and physics_world. Main thread
// only; never steps on its own (the frame loop's stepPhysics hook calls Step).
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr uint32_t kAllLayers = ~0u;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // One 0.02 s step: colliders and kinematic bodies follow their transforms, the world steps,
    // dynamic bodies' poses go into their transforms, then the callbacks run. The standard
    // frame (engine/app) calls it once per fixed step.
    static void Step();
    // The world, made on first use with the layer matrix of engine::Layers; dropped by
    // Singletons::ResetAll.
    static PhysicsWorld& World();

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    // Whether RaycastAll would list a hit on a collider that accept takes; stops at the first, and
    // tests no body none of whose colliders accept takes (cheaper than RaycastAll and a loop).
    static bool CheckRay(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                         QueryTriggers triggers, const std::function<bool(Collider&)>& accept);
    // Each overlapping collider once.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // Whether OverlapSphere would find anything; stops at the first collider.
    static bool CheckSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                            QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace engine
