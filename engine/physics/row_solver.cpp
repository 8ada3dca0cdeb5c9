#include "engine/physics/row_solver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/physics/float_lanes.h"

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add would round once where
// Bullet rounds twice.

namespace engine::physics_detail {
namespace {

[[gnu::always_inline]] inline void Store(btVector3& v, Lanes lanes) {
    std::memcpy(v.m_floats, &lanes, sizeof lanes);
}

// Bullet's matrix times vector, row i as (m[i][0] v0 + m[i][1] v1) + m[i][2] v2: the columns
// scaled by v's components and summed in that order give the same lanes.
struct Columns {
    Lanes c0, c1, c2;
};

Columns ColumnsOf(const btMatrix3x3& m) {
    return {Lanes{m[0][0], m[1][0], m[2][0], 0}, Lanes{m[0][1], m[1][1], m[2][1], 0},
            Lanes{m[0][2], m[1][2], m[2][2], 0}};
}

[[gnu::always_inline]] inline Lanes Times(const Columns& m, Lanes v) {
    Lanes x = {v[0], v[0], v[0], v[0]}, y = {v[1], v[1], v[1], v[1]}, z = {v[2], v[2], v[2], v[2]};
    return (m.c0 * x + m.c1 * y) + m.c2 * z;
}

// Four dot products at once, each (x + y) + z as Bullet sums one.
[[gnu::always_inline]] inline Lanes Dots(Lanes p0, Lanes p1, Lanes p2, Lanes p3) {
    Lanes xy01 = __builtin_shufflevector(p0, p1, 0, 4, 1, 5);
    Lanes xy23 = __builtin_shufflevector(p2, p3, 0, 4, 1, 5);
    Lanes z01 = __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
    Lanes z23 = __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
    Lanes xs = __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5);
    Lanes ys = __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7);
    Lanes zs = __builtin_shufflevector(z01, z23, 0, 1, 4, 5);
    return (xs + ys) + zs;
}


// The two bodies' velocity changes along the row, each as Bullet sums it: the linear dot product
// plus the angular one, each dot product (x + y) + z. The four products are formed at once and
// transposed, so the sums are the same sums in the same order.
[[gnu::always_inline]] inline void RowVelocities(const btSolverBody& a, const btSolverBody& b,
                                                 const btSolverConstraint& row, btScalar& alongA,
                                                 btScalar& alongB) {
    Lanes dots = Dots(Load(row.m_contactNormal1) * Load(a.m_deltaLinearVelocity),
                      Load(row.m_relpos1CrossNormal) * Load(a.m_deltaAngularVelocity),
                      Load(row.m_contactNormal2) * Load(b.m_deltaLinearVelocity),
                      Load(row.m_relpos2CrossNormal) * Load(b.m_deltaAngularVelocity));
    alongA = dots[0] + dots[1];
    alongB = dots[2] + dots[3];
}

// Bullet's impulse on one body: linear (normal · inverse mass) · impulse · linear factor, angular
// component · (impulse · angular factor); the fixed body (no original body) takes none.
[[gnu::always_inline]] inline void ApplyImpulse(btSolverBody& body, const btVector3& normal,
                                                const btVector3& angular, btScalar impulse) {
    if (!body.m_originalBody) return;
    Lanes splat = {impulse, impulse, impulse, impulse};
    Lanes lin = ((Load(normal) * Load(body.m_invMass)) * splat) * Load(body.m_linearFactor);
    Lanes ang = Load(angular) * (splat * Load(body.m_angularFactor));
    Store(body.m_deltaLinearVelocity, Load(body.m_deltaLinearVelocity) + lin);
    Store(body.m_deltaAngularVelocity, Load(body.m_deltaAngularVelocity) + ang);
}

template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b,
                                                const btSolverConstraint& row) {
    btScalar applied = row.m_appliedImpulse;
    btScalar delta = row.m_rhs - applied * row.m_cfm;
    btScalar alongA, alongB;
    RowVelocities(a, b, row, alongA, alongB);
    delta -= alongA * row.m_jacDiagABInv;
    delta -= alongB * row.m_jacDiagABInv;
    btScalar sum = applied + delta;
    if (sum < row.m_lowerLimit) {
        delta = row.m_lowerLimit - applied;
        row.m_appliedImpulse = row.m_lowerLimit;
    } else if (kUpperLimit && sum > row.m_upperLimit) {
        delta = row.m_upperLimit - applied;
        row.m_appliedImpulse = row.m_upperLimit;
    } else {
        row.m_appliedImpulse = sum;
    }
    ApplyImpulse(a, row.m_contactNormal1, row.m_angularComponentA, delta);
    ApplyImpulse(b, row.m_contactNormal2, row.m_angularComponentB, delta);
    // Bullet forms the residual in double precision.
    return btScalar(double(delta) * (1. / double(row.m_jacDiagABInv)));
}

// The sweeps over the rows, where nearly all of the solver's time goes. On x86-64 they are also
// built for AVX and picked when the processor has it: the same operations in three-operand form,
// fewer instructions for the same results.
#if defined(__x86_64__) && defined(__linux__) && !defined(__ANDROID__) && __has_attribute(target_clones)
#define FF_ROW_SWEEP __attribute__((target_clones("avx", "default")))
#else
#define FF_ROW_SWEEP
#endif

// Bullet's residual is the largest square of a row's residual, taken as a running btMax, which an
// earlier NaN survives only until the next number. So the largest square is the same in any order
// unless a row's square is NaN; then the sweep's squares are folded again in Bullet's order.
// Each row's square lands at its index; a row left out of the sweep is marked negative. Each
// sweep takes the residual so far and returns it with its own rows' squares taken in.
constexpr btScalar kNotSolved = -1;

[[gnu::always_inline]] inline btScalar Note(btScalar residual, btScalar r, btScalar* squares, int index, bool& nan) {
    btScalar square = r * r;
    squares[index] = square;
    nan |= square != square;
    return btMax(residual, square);
}

// Bullet's running btMax over the squares of the rows it solved, in its order.
btScalar FoldInOrder(btScalar residual, const btScalar* squares, const int* order, int count) {
    for (int j = 0; j < count; ++j) {
        btScalar square = squares[order[j]];
        if (!(square < 0)) residual = btMax(residual, square);
    }
    return residual;
}

// The rows' schedule and Bullet's own order of them, and where their squares go.
struct Sweep {
    const int* schedule;
    const int* bulletOrder;
    int count;
    btScalar* squares;
};

FF_ROW_SWEEP btScalar SweepJointRows(btSolverBody* bodies, btSolverConstraint* rows, Sweep sweep,
                                     int iteration, btScalar residual) {
    btScalar swept = residual;
    bool nan = false;
    for (int j = 0; j < sweep.count; ++j) {
        int index = sweep.schedule[j];
        btSolverConstraint& row = rows[index];
        if (iteration < row.m_overrideNumSolverIterations) {
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            swept = Note(swept, r, sweep.squares, index, nan);
        } else {
            sweep.squares[index] = kNotSolved;
        }
    }
    return nan ? FoldInOrder(residual, sweep.squares, sweep.bulletOrder, sweep.count) : swept;
}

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
    btScalar swept = residual;
    bool nan = false;
    for (int j = 0; j < sweep.count; ++j) {
        int index = sweep.schedule[j];
        btSolverConstraint& row = rows[index];
        btScalar total = contacts[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            row.m_lowerLimit = -(row.m_friction * total);
            row.m_upperLimit = row.m_friction * total;
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            swept = Note(swept, r, sweep.squares, index, nan);
        } else {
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
        auto put = [bytes](int offset, const auto& lanes) { std::memcpy(bytes + offset, &lanes, 16); };
        const Lanes zero = {0, 0, 0, 0};
        put(0, zero);  // the six vectors
        put(16, zero);
        put(32, zero);
        put(48, zero);
        put(64, zero);
        put(80, zero);
        put(96, zero);                                         // impulses, friction, effective mass
        put(112, Lanes{0, 0, -SIMD_INFINITY, SIMD_INFINITY});  // rhs, cfm, lower, upper
        put(128, zero);                                        // penetration, padding, original constraint
        put(144, IntLanes{iterations, 0, bodyA, bodyB});       // iterations, friction index, bodies
    } else {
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
    return array.size() ? &array[0] : nullptr;
}

}  // namespace

btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    return SolveRow<true>(a, b, row);
}

btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    return SolveRow<false>(a, b, row);
}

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
        if (btJointFeedback* fb = constraints[i]->getJointFeedback()) {
            fb->m_appliedForceBodyA.setZero();
            fb->m_appliedTorqueBodyA.setZero();
            fb->m_appliedForceBodyB.setZero();
            fb->m_appliedTorqueBodyB.setZero();
        }
        if (constraints[i]->isEnabled()) {
            constraints[i]->getInfo1(&info1);
        } else {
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
            int bodyA = getOrInitSolverBody(constraint.getRigidBodyA(), info.m_timeStep);
            int bodyB = getOrInitSolverBody(constraint.getRigidBodyB(), info.m_timeStep);
            ConvertJoint(&m_tmpSolverNonContactConstraintPool[currentRow], constraint, rows, bodyA, bodyB,
                         info);
        }
        currentRow += rows;
    }
}

void RowSolver::ConvertJoint(btSolverConstraint* rows, btTypedConstraint& constraint, int rowCount, int bodyA,
                             int bodyB, const btContactSolverInfo& info) {
    const btRigidBody& rbA = constraint.getRigidBodyA();
    const btRigidBody& rbB = constraint.getRigidBodyB();
    const btSolverBody& solverA = m_tmpSolverBodyPool[bodyA];
    const btSolverBody& solverB = m_tmpSolverBodyPool[bodyB];

    int iterations = constraint.getOverrideNumSolverIterations() > 0
                         ? constraint.getOverrideNumSolverIterations()
                         : info.m_numIterations;
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
    for (int j = 0; j < rowCount; ++j) ClearRow(rows[j], bodyA, bodyB, iterations);

    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / info.m_timeStep;
    info2.erp = info.m_erp;
    info2.m_J1linearAxis = rows->m_contactNormal1;
    info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
    info2.m_J2linearAxis = rows->m_contactNormal2;
    info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &rows->m_rhs;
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
        if (row.m_upperLimit >= threshold) row.m_upperLimit = threshold;
        if (row.m_lowerLimit <= -threshold) row.m_lowerLimit = -threshold;
        row.m_originalContactPoint = &constraint;

        Lanes n1 = Load(row.m_contactNormal1), r1 = Load(row.m_relpos1CrossNormal);
        Lanes n2 = Load(row.m_contactNormal2), r2 = Load(row.m_relpos2CrossNormal);
        Lanes turnA = Times(inertiaA, r1), turnB = Times(inertiaB, r2);
        StoreVector(row.m_angularComponentA, turnA * angularFactorA);
        StoreVector(row.m_angularComponentB, turnB * angularFactorB);

        // The row's inverse effective mass, summed as Bullet sums it.
        Lanes mass = Dots((n1 * splatMassA) * n1, turnA * r1, (n2 * splatMassB) * n2, turnB * r2);
        btScalar sum = mass[0];
        sum += mass[1];
        sum += mass[2];
        sum += mass[3];
        btScalar fsum = btFabs(sum);
        btScalar sorRelaxation = 1.f;
        row.m_jacDiagABInv = fsum > SIMD_EPSILON ? sorRelaxation / sum : 0.f;

        Lanes velocity = Dots(n1 * linearA, r1 * angularA, n2 * linearB, r2 * angularB);
        btScalar vel1Dotn = velocity[0] + velocity[1];
        btScalar vel2Dotn = velocity[2] + velocity[3];
        btScalar relVel = vel1Dotn + vel2Dotn;
        btScalar restitution = 0.f;
        btScalar positionalError = row.m_rhs;  // what getInfo2 wrote
        btScalar velocityError = restitution - relVel * info2.m_damping;
        btScalar penetrationImpulse = positionalError * row.m_jacDiagABInv;
        btScalar velocityImpulse = velocityError * row.m_jacDiagABInv;
        row.m_rhs = penetrationImpulse + velocityImpulse;
        row.m_appliedImpulse = 0.f;
    }
}

btScalar RowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                 btPersistentManifold** manifolds, int numManifolds,
                                                 btTypedConstraint** constraints, int numConstraints,
                                                 const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    setConstraintRowSolverGeneric(&SolveRowGeneric);
    setConstraintRowSolverLowerLimit(&SolveRowLowerLimit);
    anyConeTwist_ = false;
    for (int j = 0; j < numConstraints; ++j) {
        anyConeTwist_ = anyConeTwist_ || constraints[j]->getConstraintType() == CONETWIST_CONSTRAINT_TYPE;
    }
    if (!(info.m_solverMode & kBulletsOwnSweep)) ScheduleSweeps();
    return result;
}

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
    squares_.resize(std::max({joints, contacts, frictions, 1}));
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
    Sweep joints{jointSchedule_.data(), First(m_orderNonContactConstraintPool),
                 m_tmpSolverNonContactConstraintPool.size(), squares};
    btScalar residual =
        SweepJointRows(First(m_tmpSolverBodyPool), First(m_tmpSolverNonContactConstraintPool), joints, iteration, 0);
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
    Sweep contactSweep{contactSchedule_.data(), First(m_orderTmpConstraintPool),
                       m_tmpSolverContactConstraintPool.size(), squares};
    residual = SweepContactRows(pool, contacts, contactSweep, residual);
    Sweep frictionSweep{frictionSchedule_.data(), First(m_orderFrictionConstraintPool),
                        m_tmpSolverContactFrictionConstraintPool.size(), squares};
    residual = SweepFrictionRows(pool, First(m_tmpSolverContactFrictionConstraintPool), frictionSweep, contacts,
                                 residual);
    int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
        btScalar total = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = row.m_friction * total;
            if (magnitude > row.m_friction) magnitude = row.m_friction;
            row.m_lowerLimit = -magnitude;
            row.m_upperLimit = magnitude;
            btScalar r = SolveRowGeneric(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row);
            residual = btMax(residual, r * r);
        }
    }
    return residual;
}

}  // namespace engine::physics_detail
