#include "engine/physics/step_world.h"

#include <cstring>

#include <LinearMath/btTransformUtil.h>

namespace engine::physics_detail {
namespace {

// Bullet keeps a body's additional-damping flag private and has no getter for it. A member's
// address may be named in an explicit instantiation whatever its access, so the flag is read
// through one: a body with that damping gets Bullet's own damping.
struct AdditionalDamping {
    using Pointer = bool btRigidBody::*;
    friend Pointer MemberOf(AdditionalDamping);
};
template <class Tag, typename Tag::Pointer Member>
struct PrivateMember {
    friend typename Tag::Pointer MemberOf(Tag) { return Member; }
};
template struct PrivateMember<AdditionalDamping, &btRigidBody::m_additionalDamping>;

bool HasAdditionalDamping(const btRigidBody& body) { return body.*MemberOf(AdditionalDamping{}); }

bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        if (std::memcmp(a[row].m_floats, b[row].m_floats, 3 * sizeof(btScalar)) != 0) return false;
    }
    return true;
}

// Bullet's btTransformUtil::integrateTransform (the exponential map) with the starting rotation,
// which it takes from the starting basis, given: the same operations in the same order.
void Integrate(const btTransform& from, const btQuaternion& orn0, const btVector3& linvel, const btVector3& angvel,
               btScalar timeStep, btTransform& predicted) {
    predicted.setOrigin(from.getOrigin() + linvel * timeStep);
    btVector3 axis;
    btScalar fAngle2 = angvel.length2();
    btScalar fAngle = 0;
    if (fAngle2 > SIMD_EPSILON) fAngle = btSqrt(fAngle2);
    if (fAngle * timeStep > ANGULAR_MOTION_THRESHOLD) fAngle = ANGULAR_MOTION_THRESHOLD / timeStep;
    if (fAngle < btScalar(0.001)) {
        axis = angvel * (btScalar(0.5) * timeStep -
                         (timeStep * timeStep * timeStep) * (btScalar(0.020833333333)) * fAngle * fAngle);
    } else {
        axis = angvel * (btSin(btScalar(0.5) * fAngle * timeStep) / fAngle);
    }
    btQuaternion dorn(axis.x(), axis.y(), axis.z(), btCos(fAngle * timeStep * btScalar(0.5)));
    btQuaternion predictedOrn = dorn * orn0;
    predictedOrn.safeNormalize();
    if (predictedOrn.length2() > SIMD_EPSILON) {
        predicted.setRotation(predictedOrn);
    } else {
        predicted.setBasis(from.getBasis());
    }
}

}  // namespace

void StepWorld::Damp(btRigidBody& body, btScalar timeStep, BodyStart& start) {
    if (HasAdditionalDamping(body)) {
        body.applyDamping(timeStep);
        return;
    }
    const btScalar linear = body.getLinearDamping(), angular = body.getAngularDamping();
    if (std::memcmp(&linear, &start.linearDamping, sizeof linear) != 0 ||
        std::memcmp(&angular, &start.angularDamping, sizeof angular) != 0 ||
        std::memcmp(&timeStep, &start.step, sizeof timeStep) != 0) {
        start.linearDamping = linear;
        start.angularDamping = angular;
        start.step = timeStep;
        start.linearFactor = btPow(btScalar(1) - linear, timeStep);
        start.angularFactor = btPow(btScalar(1) - angular, timeStep);
    }
    body.setLinearVelocity(body.getLinearVelocity() * start.linearFactor);
    body.setAngularVelocity(body.getAngularVelocity() * start.angularFactor);
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        return;
    }
    starts_.resize(size_t(m_nonStaticRigidBodies.size()));
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        BodyStart& start = starts_[size_t(i)];
        Damp(body, timeStep, start);
        const btTransform& pose = body.getWorldTransform();
        start.basis = pose.getBasis();
        start.basis.getRotation(start.rotation);
        Integrate(pose, start.rotation, body.getLinearVelocity(), body.getAngularVelocity() * body.getAngularFactor(),
                  timeStep, body.getInterpolationWorldTransform());
    }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    const bool continuous = getDispatchInfo().m_useContinuous;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.f);
        if (!continuous || !body->isActive() || body->isStaticOrKinematicObject()) continue;
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (threshold == btScalar(0)) continue;
        // The prediction has just been stored (every body that is neither static nor kinematic
        // is integrated, after its damping) and nothing in between moves a body or changes its
        // velocity.
        const btVector3 motion =
            body->getInterpolationWorldTransform().getOrigin() - body->getWorldTransform().getOrigin();
        // Bullet's own sweep for the rare fast body: its manifolds come in the same order.
        if (threshold < motion.length2()) createPredictiveContactsInternal(&body, 1, timeStep);
    }
}

const btQuaternion& StepWorld::StartRotation(int index, const btRigidBody& body) {
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    if (size_t(index) < starts_.size() && SameBits(starts_[size_t(index)].basis, basis))
        return starts_[size_t(index)].rotation;
    basis.getRotation(scratchRotation_);
    return scratchRotation_;
}

void StepWorld::integrateTransforms(btScalar timeStep) {
    // Bullet's restitution of the predictive contacts is off by default and has no shortcut here.
    if (bulletsOwn_ || m_applySpeculativeContactRestitution) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    const bool continuous = getDispatchInfo().m_useContinuous;
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        const btTransform& pose = body->getWorldTransform();
        Integrate(pose, StartRotation(i, *body), body->getLinearVelocity(),
                  body->getAngularVelocity() * body->getAngularFactor(), timeStep, predicted);
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (continuous && threshold != btScalar(0) &&
            threshold < (predicted.getOrigin() - pose.getOrigin()).length2()) {
            // Bullet's own sweep and clamp; the bodies before this one have moved, as in its loop.
            integrateTransformsInternal(&body, 1, timeStep);
            continue;
        }
        body->proceedToTransform(predicted);
    }
}

}  // namespace engine::physics_detail
