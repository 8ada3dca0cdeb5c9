/*
 * Runs Bullet's constraint solver with its own joint conversion and its own sweeps over the rows,
 * keeping Bullet's order of arithmetic so that the results match. The set-up lets the base class
 * fill the body and row pools, with joints converted here, and then schedules the joint, contact
 * and friction rows once for the whole solve. Each iteration sweeps the joints, then the contacts,
 * then the friction rows that depend on the contacts' impulses. The schedules hold row indices, so
 * the row pools must not change between set-up and the last iteration. Solver modes that shuffle
 * or interleave rows go to Bullet's own sweep.
 */
#include "engine/physics/row_solver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/physics/float_lanes.h"
#include "engine/physics/row_step.h"
#include "engine/physics/row_sweeps.h"

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add would round once where
// Bullet rounds twice.

namespace engine::physics_detail {
namespace {

// Bullet's matrix times vector, row i as (m[i][0] v0 + m[i][1] v1) + m[i][2] v2: the columns
// scaled by v's components and summed in that order give the same lanes.
struct Columns {
    // One matrix column each, with the fourth lane zero.
    Lanes c0, c1, c2;
};

// Bullet stores a matrix by rows, so the elements are gathered across the rows: c1 is m[0][1],
// m[1][1], m[2][1].
Columns ColumnsOf(const btMatrix3x3& m) {
    return {Lanes{m[0][0], m[1][0], m[2][0], 0}, Lanes{m[0][1], m[1][1], m[2][1], 0},
            Lanes{m[0][2], m[1][2], m[2][2], 0}};
}

// The brackets matter, since float addition rounds differently in another order. The fourth lane
// of v is not read.
[[gnu::always_inline]] inline Lanes Times(const Columns& m, Lanes v) {
    Lanes x = {v[0], v[0], v[0], v[0]}, y = {v[1], v[1], v[1], v[1]}, z = {v[2], v[2], v[2], v[2]};
    return (m.c0 * x + m.c1 * y) + m.c2 * z;
}

// The sweeps over the rows, where nearly all of the solver's time goes. On x86-64 they are also
// built for AVX and picked when the processor has it: the same operations in three-operand form,
// fewer instructions for the same results.
#if defined(__x86_64__) && defined(__linux__) && !defined(__ANDROID__) && __has_attribute(target_clones)
#define FF_ROW_SWEEP __attribute__((target_clones("avx", "default")))
#else
#define FF_ROW_SWEEP
#endif

// Solves the joint rows in schedule order and returns the largest squared residual, starting from
// the one passed in. Each row's square is also stored under the row's index, for the refold at the
// end.
FF_ROW_SWEEP btScalar SweepJointRows(btSolverBody* bodies, btSolverConstraint* rows, Sweep sweep,
                                     int iteration, btScalar residual) {
    btScalar swept = residual;
    bool nan = false;
    for (int j = 0; j < sweep.count; ++j) {
        int index = sweep.schedule[j];
        btSolverConstraint& row = rows[index];
        // A joint can have its own number of iterations: with 4, its rows are solved in iterations
        // 0 to 3 only.
        if (iteration < row.m_overrideNumSolverIterations) {
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            swept = Note(swept, r, sweep.squares, index, nan);
        } else {
            // The buffer still holds a square from an earlier sweep, so a skipped row is marked to
            // keep that value out of a refold.
            sweep.squares[index] = kNotSolved;
        }
    }
    // A maximum comes out the same in any order until a NaN appears, because comparisons with NaN
    // are false. The squares are then folded again in Bullet's order, from the incoming residual.
    return nan ? FoldInOrder(residual, sweep.squares, sweep.bulletOrder, sweep.count) : swept;
}

// Contact rows are solved in every iteration that reaches them, with the lower-limit step. The
// rows can be const because Bullet declares their applied impulse mutable.
FF_ROW_SWEEP btScalar SweepContactRows(btSolverBody* bodies, const btSolverConstraint* rows, Sweep sweep,
                                       btScalar residual) {
    btScalar swept = residual;
    bool nan = false;
    for (int j = 0; j < sweep.count; ++j) {
        int index = sweep.schedule[j];
        const btSolverConstraint& row = rows[index];
        btScalar r = SolveRow<false>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
        swept = Note(swept, r, sweep.squares, index, nan);
    }
    return nan ? FoldInOrder(residual, sweep.squares, sweep.bulletOrder, sweep.count) : swept;
}

// Each friction row is bounded by its contact's impulse of this sweep.
FF_ROW_SWEEP btScalar SweepFrictionRows(btSolverBody* bodies, btSolverConstraint* rows, Sweep sweep,
                                        const btSolverConstraint* contacts, btScalar residual) {
    // The contacts must have been swept already in this iteration, since their impulses set the
    // limits below.
    btScalar swept = residual;
    bool nan = false;
    for (int j = 0; j < sweep.count; ++j) {
        int index = sweep.schedule[j];
        btSolverConstraint& row = rows[index];
        btScalar total = contacts[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            // The limits have to be in place before the row is solved, as the step clamps to them.
            // A contact impulse of 10 with friction 0.5 allows -5 to 5.
            row.m_lowerLimit = -(row.m_friction * total);
            row.m_upperLimit = row.m_friction * total;
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            swept = Note(swept, r, sweep.squares, index, nan);
        } else {
            // A contact that does not push gives no friction, so its row is left as it was and
            // marked unsolved.
            sweep.squares[index] = kNotSolved;
        }
    }
    return nan ? FoldInOrder(residual, sweep.squares, sweep.bulletOrder, sweep.count) : swept;
}

// The solver modes whose sweeps are left to Bullet.
constexpr int kBulletsOwnSweep = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;

// The row layout of Bullet's single precision on 64-bit targets, which the fast clear below writes.
constexpr bool kRowLayoutKnown =
    sizeof(btSolverConstraint) == 160 && offsetof(btSolverConstraint, m_appliedPushImpulse) == 96 &&
    offsetof(btSolverConstraint, m_rhs) == 112 && offsetof(btSolverConstraint, m_lowerLimit) == 120 &&
    offsetof(btSolverConstraint, m_rhsPenetration) == 128 &&
    offsetof(btSolverConstraint, m_overrideNumSolverIterations) == 144 &&
    offsetof(btSolverConstraint, m_solverBodyIdB) == 156;

// Bullet's fresh joint row: every byte zero but the open limits, the bodies and the iterations.
// Written as ten 16-byte stores where the layout is known: a memset of the row compiles to a
// string store, whose start-up cost was most of the set-up's own time.
void ClearRow(btSolverConstraint& row, int bodyA, int bodyB, int iterations) {
    if constexpr (kRowLayoutKnown) {
        typedef int IntLanes __attribute__((vector_size(16)));
        auto* bytes = reinterpret_cast<unsigned char*>(&row);
        // A memcpy of a constant 16 bytes becomes a plain store and breaks no aliasing rule.
        auto put = [bytes](int offset, const auto& lanes) { std::memcpy(bytes + offset, &lanes, 16); };
        const Lanes zero = {0, 0, 0, 0};
        put(0, zero);  // the six vectors
        put(16, zero);
        put(32, zero);
        put(48, zero);
        put(64, zero);
        put(80, zero);
        put(96, zero);                                         // impulses, friction, effective mass
        // The third lane lands at byte 112 + 8 = 120, where kRowLayoutKnown has checked that the
        // lower limit lies.
        put(112, Lanes{0, 0, -SIMD_INFINITY, SIMD_INFINITY});  // rhs, cfm, lower, upper
        put(128, zero);                                        // penetration, padding, original constraint
        // The last lane lands at byte 144 + 12 = 156, the checked place of the second body, and
        // ends the row at byte 160.
        put(144, IntLanes{iterations, 0, bodyA, bodyB});       // iterations, friction index, bodies
    } else {
        // Used for other layouts, such as double precision; zero bytes read as 0 in the number
        // fields and the named fields are then set one by one.
        std::memset(static_cast<void*>(&row), 0, sizeof(btSolverConstraint));
        row.m_lowerLimit = -SIMD_INFINITY;
        row.m_upperLimit = SIMD_INFINITY;
        row.m_solverBodyIdA = bodyA;
        row.m_solverBodyIdB = bodyB;
        row.m_overrideNumSolverIterations = iterations;
    }
}

template <class T>
T* First(btAlignedObjectArray<T>& array) {
    // Bullet's index operator asserts on an empty array, so an empty pool gives null. A sweep of
    // count 0 never reads through it.
    return array.size() ? &array[0] : nullptr;
}

// Gathers plain pointers into the schedule, the slots and the shared squares; it owns nothing and
// is good only until one of those is resized. The slots are filled only for paired solves, and the
// unpaired sweeps do not read them.
Sweep SweepOf(const RowSchedule& schedule, const RowSlots& slots, const int* bulletOrder, btScalar* squares) {
    Sweep sweep;
    sweep.schedule = schedule.rows.data();
    sweep.slots = slots.slots.data();
    sweep.fewestIterations = slots.fewestIterations;
    sweep.levelEnds = schedule.levelEnds.data();
    sweep.levels = int(schedule.levelEnds.size());
    sweep.bulletOrder = bulletOrder;
    sweep.count = int(schedule.rows.size());
    sweep.squares = squares;
    return sweep;
}

}  // namespace

void RowSolver::SetPairedSweeps(bool paired) {
    // The wish is kept only where paired sweeps are available. A change takes effect at the next
    // ScheduleSweeps, not in the middle of a solve.
    pairedSweeps_ = paired && PairedSweepsHere();
}

// A plain function around the inlined step, because Bullet takes its row solvers as function
// pointers.
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    return SolveRow<true>(a, b, row);
}

btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    return SolveRow<false>(a, b, row);
}

// Works in two passes: the first asks each joint how many rows it needs, the second fills them.
// The pool is therefore sized once, and pointers to its rows stay valid while joints are
// converted.
void RowSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                              const btContactSolverInfo& info) {
    for (int j = 0; j < numConstraints; ++j) {
        constraints[j]->buildJacobian();
        constraints[j]->internalSetAppliedImpulse(0.0f);
    }
    int totalRows = 0;
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    for (int i = 0; i < numConstraints; ++i) {
        btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        // Bullet adds the solved impulses to the feedback after the solve, so it has to start from
        // zero.
        if (btJointFeedback* fb = constraints[i]->getJointFeedback()) {
            fb->m_appliedForceBodyA.setZero();
            fb->m_appliedTorqueBodyA.setZero();
            fb->m_appliedForceBodyB.setZero();
            fb->m_appliedTorqueBodyB.setZero();
        }
        if (constraints[i]->isEnabled()) {
            constraints[i]->getInfo1(&info1);
        } else {
            // The sizes pool was resized without initializing, so a disabled joint must have its
            // zeros written. Joints of 3, 0 and 6 rows then give 9 in all, the last starting at
            // row 3.
            info1.m_numConstraintRows = 0;
            info1.nub = 0;
        }
        totalRows += info1.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
    int currentRow = 0;
    for (int i = 0; i < numConstraints; ++i) {
        int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        if (rows) {
            btTypedConstraint& constraint = *constraints[i];
            // Both bodies are in the pool before ConvertJoint takes references to them, since
            // adding a body can move the pool.
            int bodyA = getOrInitSolverBody(constraint.getRigidBodyA(), info.m_timeStep);
            int bodyB = getOrInitSolverBody(constraint.getRigidBodyB(), info.m_timeStep);
            ConvertJoint(&m_tmpSolverNonContactConstraintPool[currentRow], constraint, rows, bodyA, bodyB,
                         info);
        }
        currentRow += rows;
    }
}

// Clears the joint's rows, lets the joint write its axes, errors and limits into them through
// info2, and then works out each row's effective mass and right-hand side. The rows must lie next
// to each other, as the joint steps from one to the next by rowskip.
void RowSolver::ConvertJoint(btSolverConstraint* rows, btTypedConstraint& constraint, int rowCount, int bodyA,
                             int bodyB, const btContactSolverInfo& info) {
    const btRigidBody& rbA = constraint.getRigidBodyA();
    const btRigidBody& rbB = constraint.getRigidBodyB();
    const btSolverBody& solverA = m_tmpSolverBodyPool[bodyA];
    const btSolverBody& solverB = m_tmpSolverBodyPool[bodyB];

    // An override above zero replaces the common count. With 20 against a common 10 the maximum
    // becomes 20, so Bullet runs 20 iterations.
    int iterations = constraint.getOverrideNumSolverIterations() > 0
                         ? constraint.getOverrideNumSolverIterations()
                         : info.m_numIterations;
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
    // Cleared before getInfo2, because a joint may write only the elements it uses and leave the
    // others at these defaults.
    for (int j = 0; j < rowCount; ++j) ClearRow(rows[j], bodyA, bodyB, iterations);

    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / info.m_timeStep;
    info2.erp = info.m_erp;
    info2.m_J1linearAxis = rows->m_contactNormal1;
    info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
    info2.m_J2linearAxis = rows->m_contactNormal2;
    info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
    // Counted in scalars, not bytes: a 160-byte row of 4-byte floats gives 40.
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    // The joint's error goes into the right-hand side for now; the loop below reads it there and
    // replaces it.
    info2.m_constraintError = &rows->m_rhs;
    // Only the first row gets the common value; later rows keep the zero from ClearRow unless the
    // joint writes its own.
    rows->m_cfm = info.m_globalCfm;
    info2.m_damping = info.m_damping;
    info2.cfm = &rows->m_cfm;
    info2.m_lowerLimit = &rows->m_lowerLimit;
    info2.m_upperLimit = &rows->m_upperLimit;
    info2.m_numIterations = info.m_numIterations;
    constraint.getInfo2(&info2);

    // What every row of the joint shares: the bodies' inverse inertia, mass and velocities, as
    // Bullet reads them (the fixed body takes no external impulse).
    Columns inertiaA = ColumnsOf(rbA.getInvInertiaTensorWorld());
    Columns inertiaB = ColumnsOf(rbB.getInvInertiaTensorWorld());
    Lanes angularFactorA = Load(rbA.getAngularFactor()), angularFactorB = Load(rbB.getAngularFactor());
    btScalar invMassA = rbA.getInvMass(), invMassB = rbB.getInvMass();
    Lanes splatMassA = {invMassA, invMassA, invMassA, invMassA},
          splatMassB = {invMassB, invMassB, invMassB, invMassB};
    Lanes zero = {0, 0, 0, 0};
    Lanes linearA = Load(rbA.getLinearVelocity()) +
                    (solverA.m_originalBody ? Load(solverA.m_externalForceImpulse) : zero);
    Lanes angularA = Load(rbA.getAngularVelocity()) +
                     (solverA.m_originalBody ? Load(solverA.m_externalTorqueImpulse) : zero);
    Lanes linearB = Load(rbB.getLinearVelocity()) +
                    (solverB.m_originalBody ? Load(solverB.m_externalForceImpulse) : zero);
    Lanes angularB = Load(rbB.getAngularVelocity()) +
                     (solverB.m_originalBody ? Load(solverB.m_externalTorqueImpulse) : zero);
    btScalar threshold = constraint.getBreakingImpulseThreshold();

    for (int j = 0; j < rowCount; ++j) {
        btSolverConstraint& row = rows[j];
        // The breaking threshold caps what the row may apply. With a threshold of 100, open limits
        // become -100 to 100, while -20 to 30 stay as they are.
        if (row.m_upperLimit >= threshold) row.m_upperLimit = threshold;
        if (row.m_lowerLimit <= -threshold) row.m_lowerLimit = -threshold;
        // Holds the joint rather than a contact point here, so that Bullet can find the joint
        // again when it writes the impulses back.
        row.m_originalContactPoint = &constraint;

        Lanes n1 = Load(row.m_contactNormal1), r1 = Load(row.m_relpos1CrossNormal);
        Lanes n2 = Load(row.m_contactNormal2), r2 = Load(row.m_relpos2CrossNormal);
        // Kept without the angular factor, because the mass sum below uses the plain turn and only
        // the stored components are scaled.
        Lanes turnA = Times(inertiaA, r1), turnB = Times(inertiaB, r2);
        StoreVector(row.m_angularComponentA, turnA * angularFactorA);
        StoreVector(row.m_angularComponentB, turnB * angularFactorB);

        // The row's inverse effective mass, summed as Bullet sums it.
        Lanes mass = Dots((n1 * splatMassA) * n1, turnA * r1, (n2 * splatMassB) * n2, turnB * r2);
        // Added one at a time from the left, since another grouping could round differently. Two
        // bodies of inverse mass 0.5 on a unit axis with no turning give 1.
        btScalar sum = mass[0];
        sum += mass[1];
        sum += mass[2];
        sum += mass[3];
        btScalar fsum = btFabs(sum);
        btScalar sorRelaxation = 1.f;
        // When neither body can move along the row the sum is zero; the inverse is then zero
        // instead of a division by zero.
        row.m_jacDiagABInv = fsum > SIMD_EPSILON ? sorRelaxation / sum : 0.f;

        Lanes velocity = Dots(n1 * linearA, r1 * angularA, n2 * linearB, r2 * angularB);
        // Summed per body first and then together, unlike the mass. The second body's axes carry
        // their own sign: axes 1 and -1 with speeds 3 and 1 give 3 - 1 = 2.
        btScalar vel1Dotn = velocity[0] + velocity[1];
        btScalar vel2Dotn = velocity[2] + velocity[3];
        btScalar relVel = vel1Dotn + vel2Dotn;
        btScalar restitution = 0.f;
        btScalar positionalError = row.m_rhs;  // what getInfo2 wrote
        btScalar velocityError = restitution - relVel * info2.m_damping;
        btScalar penetrationImpulse = positionalError * row.m_jacDiagABInv;
        btScalar velocityImpulse = velocityError * row.m_jacDiagABInv;
        // With error 4, relative velocity 2, damping 1 and inverse mass 0.5 this is 4 * 0.5 + (0 -
        // 2) * 0.5 = 1.
        row.m_rhs = penetrationImpulse + velocityImpulse;
        row.m_appliedImpulse = 0.f;
    }
}

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints, int numConstraints,
                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Runs first because it fills the pools and row orders that scheduling reads, calling
    // convertJoints on the way.
    btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // Bullet's own sweep calls its rows through these pointers, so the modes left to it use the
    // same row steps.
    setConstraintRowSolverGeneric(&SolveRowGeneric);
    setConstraintRowSolverLowerLimit(&SolveRowLowerLimit);
    anyConeTwist_ = false;
    for (int j = 0; j < numConstraints; ++j) {
        anyConeTwist_ = anyConeTwist_ || constraints[j]->getConstraintType() == CONETWIST_CONSTRAINT_TYPE;
    }
    // solveSingleIteration tests the same mode bits, so schedules left over from an earlier solve
    // are not read.
    if (!(info.m_solverMode & kBulletsOwnSweep)) ScheduleSweeps();
    return result;
}

// One schedule per pool serves every iteration of the solve. The three calls share the scratch, so
// they must run one after another.
void RowSolver::ScheduleSweeps() {
    const btSolverBody* pool = First(m_tmpSolverBodyPool);
    int numBodies = m_tmpSolverBodyPool.size();
    int joints = m_tmpSolverNonContactConstraintPool.size();
    int contacts = m_tmpSolverContactConstraintPool.size();
    int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    ScheduleRows(pool, numBodies, First(m_tmpSolverNonContactConstraintPool), First(m_orderNonContactConstraintPool),
                 joints, scratch_, jointSchedule_);
    ScheduleRows(pool, numBodies, First(m_tmpSolverContactConstraintPool), First(m_orderTmpConstraintPool), contacts,
                 scratch_, contactSchedule_);
    ScheduleRows(pool, numBodies, First(m_tmpSolverContactFrictionConstraintPool), First(m_orderFrictionConstraintPool),
                 frictions, scratch_, frictionSchedule_);
    // The sweeps take turns with one buffer, sized for the largest pool: 12 joints, 40 contacts
    // and 80 friction rows need 80.
    squares_.resize(std::max({joints, contacts, frictions, 1}));
    // Copied once per solve, so that a later SetPairedSweeps cannot choose paired sweeps whose
    // slots were not placed.
    pairedThisSolve_ = pairedSweeps_;
    if (pairedThisSolve_) {
        PlaceSlots(First(m_tmpSolverNonContactConstraintPool), jointSchedule_, jointSlots_);
        PlaceSlots(First(m_tmpSolverContactConstraintPool), contactSchedule_, contactSlots_);
        PlaceSlots(First(m_tmpSolverContactFrictionConstraintPool), frictionSchedule_, frictionSlots_);
    }
}

// Bullet's sweep (joint rows, the constraints' own solve, contacts, then friction and rolling
// friction, each friction row bounded by its contact's impulse) with the row steps inlined. The
// joint, contact and friction rows are each swept in their schedule, which gives Bullet's
// results bit for bit while the processor overlaps rows on different bodies.
btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    if (info.m_solverMode & kBulletsOwnSweep) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies,
                                                                         manifolds, numManifolds, constraints,
                                                                         numConstraints, info, debugDrawer);
    }
    btScalar* squares = squares_.data();
    Sweep joints = SweepOf(jointSchedule_, jointSlots_, First(m_orderNonContactConstraintPool), squares);
    btSolverConstraint* jointRows = First(m_tmpSolverNonContactConstraintPool);
    btScalar residual = pairedThisSolve_
                            ? SweepJointRowsPaired(First(m_tmpSolverBodyPool), jointRows, joints, iteration, 0)
                            : SweepJointRows(First(m_tmpSolverBodyPool), jointRows, joints, iteration, 0);
    // Iterations past the common count exist only for joints with a higher override. With 10 and
    // 20, iterations 10 to 19 end here.
    if (iteration >= info.m_numIterations) return residual;

    // Bullet has each constraint solve itself here, which no constraint but its cone twist does,
    // after making sure its bodies are in the pool, which only the first sweep can change.
    bool ownSolves = iteration == 0 || anyConeTwist_;
    for (int j = 0; j < numConstraints && ownSolves; ++j) {
        if (!constraints[j]->isEnabled()) continue;
        int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
        int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
        constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b],
                                                info.m_timeStep);
    }
    // The calls above may have grown the body pool.
    btSolverBody* pool = First(m_tmpSolverBodyPool);
    btSolverConstraint* contacts = First(m_tmpSolverContactConstraintPool);
    btSolverConstraint* frictions = First(m_tmpSolverContactFrictionConstraintPool);
    Sweep contactSweep = SweepOf(contactSchedule_, contactSlots_, First(m_orderTmpConstraintPool), squares);
    Sweep frictionSweep = SweepOf(frictionSchedule_, frictionSlots_, First(m_orderFrictionConstraintPool), squares);
    if (pairedThisSolve_) {
        residual = SweepContactRowsPaired(pool, contacts, contactSweep, residual);
        residual = SweepFrictionRowsPaired(pool, frictions, frictionSweep, contacts, residual);
    } else {
        residual = SweepContactRows(pool, contacts, contactSweep, residual);
        residual = SweepFrictionRows(pool, frictions, frictionSweep, contacts, residual);
    }
    // Rolling friction rows have no schedule and are solved one by one in pool order.
    int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
        btScalar total = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = row.m_friction * total;
            // The bound grows with the contact's impulse but stops at the friction value itself:
            // with friction 0.1, an impulse of 0.5 allows 0.05 and an impulse of 4 allows 0.1, not
            // 0.4.
            if (magnitude > row.m_friction) magnitude = row.m_friction;
            row.m_lowerLimit = -magnitude;
            row.m_upperLimit = magnitude;
            btScalar r = SolveRowGeneric(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row);
            residual = btMax(residual, r * r);
        }
    }
    // The largest squared residual of the iteration, which Bullet compares with its threshold to
    // decide whether to stop early.
    return residual;
}

}  // namespace engine::physics_detail
