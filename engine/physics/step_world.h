// physics/step_world: Bullet's discrete dynamics world with the work its substep repeats taken
// out. Every body, pair and manifold ends each substep with the very floats, and in the very
// order, Bullet's own world gives them. Owned by the physics world; main thread only.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's own substep throughout, for the tests that hold this one to it.
    void UseBulletsOwnStep(bool own) { bulletsOwn_ = own; }
    bool UsesBulletsOwnStep() const { return bulletsOwn_; }

protected:
    // Bullet's damping and prediction of every body that moves, with the damping factors kept
    // while a body's damping and the substep stay, and each body's rotation kept for the
    // integration at the end of the substep (its orientation does not change in between unless
    // the solver pushes the body out of a contact).
    void predictUnconstraintMotion(btScalar timeStep) override;
    // Bullet predicts every awake body's motion twice before the collision detection: once into
    // its interpolation transform (above) and once more, from the same velocities, to see
    // whether it moves past its sweep threshold. This takes the first.
    void createPredictiveContacts(btScalar timeStep) override;
    // Bullet's integration, from the rotation kept above where the orientation is still the one
    // it came from; a body that moves past its sweep threshold gets Bullet's own sweep and clamp.
    void integrateTransforms(btScalar timeStep) override;

private:
    // What the prediction worked out for the body at the same place in the list of bodies that
    // move; each is reused only while its inputs have the same bits.
    struct BodyStart {
        btMatrix3x3 basis;      // the orientation the rotation was taken from
        btQuaternion rotation;  // Bullet's rotation of that basis
        btScalar linearDamping = -1, angularDamping = -1, step = 0;
        btScalar linearFactor = 1, angularFactor = 1;  // Bullet's (1 - damping)^step
    };

    void Damp(btRigidBody& body, btScalar timeStep, BodyStart& start);
    const btQuaternion& StartRotation(int index, const btRigidBody& body);

    bool bulletsOwn_ = false;
    std::vector<BodyStart> starts_;
    btQuaternion scratchRotation_;
};

}  // namespace engine::physics_detail
