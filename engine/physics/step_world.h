// physics/step_world: Bullet's discrete dynamics world with the work its substep repeats taken
// out. Every body, pair and manifold ends each substep with the very floats, and in the very
// order, Bullet's own world gives them. Owned by the physics world; main thread only.
#pragma once

#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's own substep throughout, for the tests that hold this one to it.
    void UseBulletsOwnStep(bool own) { bulletsOwn_ = own; }
    bool UsesBulletsOwnStep() const { return bulletsOwn_; }

    // Bullet's solve of the islands: the constraints sorted by island, the islands gathered until
    // their joints and manifolds pass the solver info's minimum batch size and then solved
    // together, as Bullet's own island callback does, with each island's joints found among the
    // runs of the sorted constraints rather than by a scan of every constraint for every island.
    void solveConstraints(btContactSolverInfo& solverInfo) override;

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
    // A constraint with its island, so the sort compares numbers instead of reading each
    // constraint's bodies at every comparison.
    struct IslandConstraint {
        int island = 0;
        btTypedConstraint* constraint = nullptr;
    };

    // Bullet's island callback (private to its world's source), the same batches.
    class IslandSolver : public btSimulationIslandManager::IslandCallback {
    public:
        // `sorted` and `islands` are the constraints sorted by island and their islands.
        void Setup(btConstraintSolver* solver, btDispatcher* dispatcher, const btContactSolverInfo* info,
                   btTypedConstraint** sorted, const IslandConstraint* islands, int count, btIDebugDraw* debugDrawer);
        void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                           int numManifolds, int islandId) override;
        // Solves what the islands so far have gathered.
        void SolveBatch();

    private:
        struct Run {
            int island, start, count;
        };

        btConstraintSolver* solver_ = nullptr;
        btDispatcher* dispatcher_ = nullptr;
        const btContactSolverInfo* info_ = nullptr;
        btIDebugDraw* debugDrawer_ = nullptr;
        btTypedConstraint** sorted_ = nullptr;
        int count_ = 0;
        std::vector<Run> runs_;  // the sorted constraints' islands, ascending
        btAlignedObjectArray<btCollisionObject*> bodies_;
        btAlignedObjectArray<btPersistentManifold*> manifolds_;
        btAlignedObjectArray<btTypedConstraint*> constraints_;
    };

    // Bullet's damping factors (1 - damping)^step of the body at the same place in the list of
    // bodies that move, reused while the damping and the step have the same bits.
    struct Damping {
        btScalar linear = -1, angular = -1, step = 0;
        btScalar linearFactor = 1, angularFactor = 1;
    };

    void Damp(btRigidBody& body, btScalar timeStep, Damping& kept);

    bool bulletsOwn_ = false;
    std::vector<Damping> damping_;
    btAlignedObjectArray<IslandConstraint> byIsland_;
    IslandSolver islands_;
};

}  // namespace engine::physics_detail
