// physics/row_sweeps: one sweep of the row solver over its joint, contact or friction rows, as
// the solver hands it over (its schedule by level, Bullet's order, where the squares go), and
// the sweeps that take two rows of a level at once in the two halves of AVX registers, where the
// processor has AVX. Every row gets the very float operations of the one-row step
// (row_step.h), so either sweep gives Bullet's results bit for bit.
#pragma once

#include <climits>
#include <vector>

#include <LinearMath/btScalar.h>

#include "engine/physics/row_schedule.h"

namespace engine::physics_detail {

// A scheduled row as the paired sweeps read it: its index, its own and its bodies' byte offsets
// in their pools (the body pool may move in the first sweep, the offsets stay), and the inverse
// of its effective mass term in double precision, as every sweep of the solve forms its residual.
struct RowSlot {
    int index;
    int row, bodyA, bodyB;
    double inverseDiagonal;
};

// The slots of a schedule's rows, in its order, and the fewest iterations any of the rows is
// solved for: before that iteration a joint sweep need not ask each row.
struct RowSlots {
    std::vector<RowSlot> slots;
    int fewestIterations = 0;
};

void PlaceSlots(const btSolverConstraint* rows, const RowSchedule& schedule, RowSlots& slots);

// The rows' schedule by level and Bullet's own order of them, and where their squares go (each
// row's at its index).
struct Sweep {
    const int* schedule;
    const RowSlot* slots;  // the schedule's slots, for the paired sweeps
    int fewestIterations;  // of the slots' rows
    const int* levelEnds;  // level l ends before schedule[levelEnds[l]]
    int levels;
    const int* bulletOrder;
    int count;
    btScalar* squares;
};

// Whether this processor runs the paired sweeps (x86-64 with AVX); fixed for the run.
bool PairedSweepsHere();

// Only where PairedSweepsHere(). Each takes the residual so far and returns it with its own
// rows' squares taken in, as the one-row sweeps in row_solver.cpp do: joint rows past their own
// iteration count are left out; each friction row is bounded by its contact's impulse.
btScalar SweepJointRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep, int iteration,
                              btScalar residual);
btScalar SweepContactRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep,
                                btScalar residual);
btScalar SweepFrictionRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep,
                                 const btSolverConstraint* contacts, btScalar residual);

}  // namespace engine::physics_detail
