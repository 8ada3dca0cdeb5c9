// physics/row_solver: Bullet's sequential-impulse solver with its row steps, its sweeps over the
// rows and its set-up of joint rows on four-lane vectors. Bullet's own forms are scalar on this
// platform; these do the very same float operations in the same order, so the simulation is bit
// for bit Bullet's. Owned by the physics world; solver thread = main thread.
#pragma once

#include <vector>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include "engine/physics/row_schedule.h"
#include "engine/physics/row_sweeps.h"

namespace engine::physics_detail {

// Row steps with the signature Bullet's solver calls: they update both bodies' velocity deltas
// and the row's accumulated impulse and return the residual the solver's early exit reads.
// Generic rows are clamped to [lower, upper]; lower-limit rows (contacts) to [lower, ∞).
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

// Bullet's sequential-impulse solver with the row steps above, called directly from its sweep
// over the rows rather than through Bullet's pointers to its own. The sweep gives Bullet's results
// bit for bit: its rows in an order that keeps the order of the rows on every body they write
// (row_schedule.h), the same residual, the same early exit.
class RowSolver : public btSequentialImpulseConstraintSolver {
public:
    // Whether the sweeps take two rows of a level at once (row_sweeps.h), from the next solve on:
    // by default where the processor can; the tests run both ways. Either way the results are the
    // same bits.
    void SetPairedSweeps(bool paired);
    bool pairedSweeps() const { return pairedSweeps_; }

protected:
    // Bullet's set-up of the joint rows (row counts, rows, each row's effective mass and target)
    // with its per-row vector arithmetic on four lanes, in Bullet's order of operations.
    void convertJoints(btTypedConstraint** constraints, int numConstraints,
                       const btContactSolverInfo& info) override;

    // Bullet picks its own row steps again whenever the solver mode changes, which the first
    // solve does; they are put back for the sweeps Bullet keeps (random order, interleaved
    // friction).
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

    // The joint, contact and friction rows' schedules, made once a solve after the set-up: the
    // rows do not change between its iterations.
    void ScheduleSweeps();

private:
    void ConvertJoint(btSolverConstraint* rows, btTypedConstraint& constraint, int rowCount, int bodyA,
                      int bodyB, const btContactSolverInfo& info);

    bool anyConeTwist_ = false;
    bool pairedSweeps_ = PairedSweepsHere();
    bool pairedThisSolve_ = false;  // set with the schedules, which the paired sweeps' slots go with
    RowScheduleScratch scratch_;
    RowSchedule jointSchedule_, contactSchedule_, frictionSchedule_;
    RowSlots jointSlots_, contactSlots_, frictionSlots_;  // for the paired sweeps
    std::vector<btScalar> squares_;  // each row's residual squared in the last sweep
};

}  // namespace engine::physics_detail
