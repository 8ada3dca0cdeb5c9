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
    // Bullet's damping and prediction of every body that moves, with each body's damping
    // factors kept while its damping and the substep stay (Bullet takes two powers a body and
    // substep).
    void predictUnconstraintMotion(btScalar timeStep) override;
    // Bullet predicts every awake body's motion twice before the collision detection: once into
    // its interpolation transform (above) and once more, from the same velocities, to see
    // whether it moves past its sweep threshold. This takes the first.
    void createPredictiveContacts(btScalar timeStep) override;

private:
    // Bullet's damping factors (1 - damping)^step of the body at the same place in the list of
    // bodies that move, reused while the damping and the step have the same bits.
    struct Damping {
        btScalar linear = -1, angular = -1, step = 0;
        btScalar linearFactor = 1, angularFactor = 1;
    };

    void Damp(btRigidBody& body, btScalar timeStep, Damping& kept);

    bool bulletsOwn_ = false;
    std::vector<Damping> damping_;
};

}  // namespace engine::physics_detail
