#include "engine/physics/step_world.h"

#include <cstring>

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

bool SameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void StepWorld::Damp(btRigidBody& body, btScalar timeStep, Damping& kept) {
    if (HasAdditionalDamping(body)) {
        body.applyDamping(timeStep);
        return;
    }
    const btScalar linear = body.getLinearDamping(), angular = body.getAngularDamping();
    if (!SameBits(linear, kept.linear) || !SameBits(angular, kept.angular) || !SameBits(timeStep, kept.step)) {
        kept = {linear, angular, timeStep, btPow(btScalar(1) - linear, timeStep), btPow(btScalar(1) - angular, timeStep)};
    }
    // Bullet's v *= factor, lane by lane.
    body.setLinearVelocity(body.getLinearVelocity() * kept.linearFactor);
    body.setAngularVelocity(body.getAngularVelocity() * kept.angularFactor);
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        return;
    }
    damping_.resize(size_t(m_nonStaticRigidBodies.size()));
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        Damp(body, timeStep, damping_[size_t(i)]);
        body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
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

}  // namespace engine::physics_detail
