// physics/distant_pairs: the narrow phase's early out for a box and a sphere or capsule whose
// bounding boxes overlap while the shapes stay apart. Bullet runs GJK on such a pair every
// substep and adds nothing to its empty manifold; a cheap lower bound on the distance says so
// first. The bound errs toward running Bullet's test, so the manifolds stay exactly as Bullet
// leaves them.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

namespace engine::physics_detail {

// How much farther apart than Bullet's threshold the bound must put the shapes: far above the
// float rounding in either distance at the arenas' sizes (about a micrometre).
inline constexpr btScalar kDistantPairSlack = btScalar(1e-3);

// True when `box` (a btBoxShape) and `round` (a btSphereShape or btCapsuleShape) at these poses
// are surely farther apart than `threshold` plus the slack. Every other pair of shapes answers
// false. The box is taken at its full extents, which hold Bullet's rounded box.
bool BoxAndRoundApart(const btCollisionShape& box, const btTransform& boxPose, const btCollisionShape& round,
                      const btTransform& roundPose, btScalar threshold);

// True when Bullet's narrow phase would leave this pair as it is: its algorithm has run before,
// it has its one manifold and that is empty, and the shapes are farther apart than the distance
// at which Bullet would add a point (the manifold's contact breaking threshold). `scratch` is the
// caller's to reuse.
bool PairStaysApart(const btBroadphasePair& pair, btManifoldArray& scratch);

}  // namespace engine::physics_detail
