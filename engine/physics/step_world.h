// physics/step_world: Bullet's discrete dynamics world with the work its substep repeats taken
// out. Every body, pair and manifold ends each substep with the very floats, and in the very
// order, Bullet's own world gives them. Owned by the physics world; main thread only.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's own substep throughout, for the tests that hold this one to it.
    void UseBulletsOwnStep(bool own) { bulletsOwn_ = own; }
    bool UsesBulletsOwnStep() const { return bulletsOwn_; }

protected:
    // Bullet predicts every awake body's motion twice before the collision detection: once into
    // its interpolation transform (predictUnconstraintMotion) and once more, from the same
    // velocities, to see whether it moves past its sweep threshold. This takes the first.
    void createPredictiveContacts(btScalar timeStep) override;

private:
    bool bulletsOwn_ = false;
};

}  // namespace engine::physics_detail
