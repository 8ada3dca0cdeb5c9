#include "engine/physics/step_world.h"

namespace engine::physics_detail {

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
        // predictUnconstraintMotion has just stored this very prediction (it integrates every
        // body that is neither static nor kinematic, after its damping) and nothing in between
        // moves a body or changes its velocity.
        const btVector3 motion =
            body->getInterpolationWorldTransform().getOrigin() - body->getWorldTransform().getOrigin();
        // Bullet's own sweep for the rare fast body: its manifolds come in the same order.
        if (threshold < motion.length2()) createPredictiveContactsInternal(&body, 1, timeStep);
    }
}

}  // namespace engine::physics_detail
