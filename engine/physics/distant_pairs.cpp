#include "engine/physics/distant_pairs.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine::physics_detail {
namespace {

// Gap between [-h, h] and [c - e, c + e] on one axis, zero where they overlap.
btScalar AxisGap(btScalar c, btScalar e, btScalar h) { return std::max(std::abs(c) - e - h, btScalar(0)); }

bool IsRound(int type) { return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE; }

}  // namespace

bool BoxAndRoundApart(const btCollisionShape& box, const btTransform& boxPose, const btCollisionShape& round,
                      const btTransform& roundPose, btScalar threshold) {
    if (box.getShapeType() != BOX_SHAPE_PROXYTYPE || !IsRound(round.getShapeType())) return false;
    // Bullet's sphere is a point and its capsule a segment, each grown by its radius.
    btScalar radius, halfLength = 0;
    int axis = 1;
    if (round.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape&>(round).getRadius();
    } else {
        const auto& capsule = static_cast<const btCapsuleShape&>(round);
        radius = capsule.getRadius();
        halfLength = capsule.getHalfHeight();
        axis = capsule.getUpAxis();
    }
    // The segment in the box's frame; the distance between its bounding box there and the box
    // is a lower bound of the distance between the segment and the box.
    const btMatrix3x3& toBox = boxPose.getBasis();  // v * toBox is v in the box's frame
    const btVector3 centre = (roundPose.getOrigin() - boxPose.getOrigin()) * toBox;
    btVector3 reach(0, 0, 0);
    if (halfLength > 0) reach = (roundPose.getBasis().getColumn(axis) * toBox).absolute() * halfLength;
    const btVector3 half = static_cast<const btBoxShape&>(box).getHalfExtentsWithMargin();
    const btVector3 gap(AxisGap(centre.x(), reach.x(), half.x()), AxisGap(centre.y(), reach.y(), half.y()),
                        AxisGap(centre.z(), reach.z(), half.z()));
    // Rounding grows with the coordinates: a little more slack far from the origin.
    const btVector3& at = boxPose.getOrigin();
    btScalar slack = kDistantPairSlack + btScalar(1e-5) * (std::abs(at.x()) + std::abs(at.y()) + std::abs(at.z()));
    btScalar clear = radius + threshold + slack;
    return gap.length2() > clear * clear;
}

bool PairStaysApart(const btBroadphasePair& pair, btManifoldArray& scratch) {
    if (!pair.m_algorithm) return false;  // the first test makes the manifold: Bullet's to run
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (b->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) std::swap(a, b);
    const btCollisionShape& box = *a->getCollisionShape();
    const btCollisionShape& round = *b->getCollisionShape();
    if (box.getShapeType() != BOX_SHAPE_PROXYTYPE || !IsRound(round.getShapeType())) return false;
    scratch.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch);
    if (scratch.size() != 1 || scratch[0]->getNumContacts() != 0) return false;
    return BoxAndRoundApart(box, a->getWorldTransform(), round, b->getWorldTransform(),
                            scratch[0]->getContactBreakingThreshold());
}

}  // namespace engine::physics_detail
