#include "engine/physics/row_solver.h"

#include <cstring>

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add would round once where
// Bullet rounds twice.

namespace engine::physics_detail {
namespace {

static_assert(sizeof(btScalar) == sizeof(float), "the row step is written for Bullet's single precision");

// Four floats, one of Bullet's vectors: SSE on x86-64, NEON on ARM, plain floats elsewhere.
typedef float Lanes __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes Load(const btVector3& v) {
    Lanes lanes;
    std::memcpy(&lanes, v.m_floats, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void Store(btVector3& v, Lanes lanes) { std::memcpy(v.m_floats, &lanes, sizeof lanes); }

// The two bodies' velocity changes along the row, each as Bullet sums it: the linear dot product
// plus the angular one, each dot product (x + y) + z. The four products are formed at once and
// transposed, so the sums are the same sums in the same order.
[[gnu::always_inline]] inline void RowVelocities(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row, btScalar& alongA,
                   btScalar& alongB) {
    Lanes linA = Load(row.m_contactNormal1) * Load(a.m_deltaLinearVelocity);
    Lanes angA = Load(row.m_relpos1CrossNormal) * Load(a.m_deltaAngularVelocity);
    Lanes linB = Load(row.m_contactNormal2) * Load(b.m_deltaLinearVelocity);
    Lanes angB = Load(row.m_relpos2CrossNormal) * Load(b.m_deltaAngularVelocity);
    Lanes xyA = __builtin_shufflevector(linA, angA, 0, 4, 1, 5);
    Lanes xyB = __builtin_shufflevector(linB, angB, 0, 4, 1, 5);
    Lanes zA = __builtin_shufflevector(linA, angA, 2, 6, 3, 7);
    Lanes zB = __builtin_shufflevector(linB, angB, 2, 6, 3, 7);
    Lanes xs = __builtin_shufflevector(xyA, xyB, 0, 1, 4, 5);
    Lanes ys = __builtin_shufflevector(xyA, xyB, 2, 3, 6, 7);
    Lanes zs = __builtin_shufflevector(zA, zB, 0, 1, 4, 5);
    Lanes dots = (xs + ys) + zs;
    alongA = dots[0] + dots[1];
    alongB = dots[2] + dots[3];
}

// Bullet's impulse on one body: linear (normal · inverse mass) · impulse · linear factor, angular
// component · (impulse · angular factor); the fixed body (no original body) takes none.
[[gnu::always_inline]] inline void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
    if (!body.m_originalBody) return;
    Lanes splat = {impulse, impulse, impulse, impulse};
    Lanes lin = ((Load(normal) * Load(body.m_invMass)) * splat) * Load(body.m_linearFactor);
    Lanes ang = Load(angular) * (splat * Load(body.m_angularFactor));
    Store(body.m_deltaLinearVelocity, Load(body.m_deltaLinearVelocity) + lin);
    Store(body.m_deltaAngularVelocity, Load(body.m_deltaAngularVelocity) + ang);
}

template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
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
#if defined(__x86_64__) && defined(__linux__) && __has_attribute(target_clones)
#define FF_ROW_SWEEP __attribute__((target_clones("avx", "default")))
#else
#define FF_ROW_SWEEP
#endif

FF_ROW_SWEEP btScalar SweepJointRows(btSolverBody* bodies, btSolverConstraint* rows, const int* order, int count,
                                     int iteration, btScalar residual) {
    for (int j = 0; j < count; ++j) {
        btSolverConstraint& row = rows[order[j]];
        if (iteration < row.m_overrideNumSolverIterations) {
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            residual = btMax(residual, r * r);
        }
    }
    return residual;
}

FF_ROW_SWEEP btScalar SweepContactRows(btSolverBody* bodies, const btSolverConstraint* rows, const int* order,
                                       int count, btScalar residual) {
    for (int j = 0; j < count; ++j) {
        const btSolverConstraint& row = rows[order[j]];
        btScalar r = SolveRow<false>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
        residual = btMax(residual, r * r);
    }
    return residual;
}

// Each friction row is bounded by its contact's impulse of this sweep.
FF_ROW_SWEEP btScalar SweepFrictionRows(btSolverBody* bodies, btSolverConstraint* rows, const int* order, int count,
                                        const btSolverConstraint* contacts, btScalar residual) {
    for (int j = 0; j < count; ++j) {
        btSolverConstraint& row = rows[order[j]];
        btScalar total = contacts[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            row.m_lowerLimit = -(row.m_friction * total);
            row.m_upperLimit = row.m_friction * total;
            btScalar r = SolveRow<true>(bodies[row.m_solverBodyIdA], bodies[row.m_solverBodyIdB], row);
            residual = btMax(residual, r * r);
        }
    }
    return residual;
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
    return result;
}

// Bullet's sweep (joint rows, the constraints' own solve, contacts, then friction and rolling
// friction, each friction row bounded by its contact's impulse) with the row steps inlined.
btScalar RowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                         btPersistentManifold** manifolds, int numManifolds,
                                         btTypedConstraint** constraints, int numConstraints,
                                         const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    }
    btScalar residual = SweepJointRows(First(m_tmpSolverBodyPool), First(m_tmpSolverNonContactConstraintPool),
                                       First(m_orderNonContactConstraintPool),
                                       m_tmpSolverNonContactConstraintPool.size(), iteration, 0);
    if (iteration >= info.m_numIterations) return residual;

    // Bullet has each constraint solve itself here, which no constraint but its cone twist does,
    // after making sure its bodies are in the pool, which only the first sweep can change.
    bool ownSolves = iteration == 0 || anyConeTwist_;
    for (int j = 0; j < numConstraints && ownSolves; ++j) {
        if (!constraints[j]->isEnabled()) continue;
        int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
        int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
        constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
    // The calls above may have grown the body pool.
    btSolverBody* pool = First(m_tmpSolverBodyPool);
    residual = SweepContactRows(pool, First(m_tmpSolverContactConstraintPool), First(m_orderTmpConstraintPool),
                                m_tmpSolverContactConstraintPool.size(), residual);
    residual = SweepFrictionRows(pool, First(m_tmpSolverContactFrictionConstraintPool),
                                 First(m_orderFrictionConstraintPool), m_tmpSolverContactFrictionConstraintPool.size(),
                                 First(m_tmpSolverContactConstraintPool), residual);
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
