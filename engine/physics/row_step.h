// physics/row_step: Bullet's row step (one solver row's impulse on its two bodies) on four-lane
// vectors, and what a sweep over rows keeps of their residuals. Included by row_solver.cpp and,
// built for AVX, by row_sweeps_paired.cpp: its helpers are local to each, so neither build's code
// can stand in for the other's. Files including it are built with -ffp-contract=off.
#pragma once

#include <cstring>

#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

#include "engine/physics/float_lanes.h"

namespace engine::physics_detail {
namespace {

[[gnu::always_inline]] inline void Store(btVector3& v, Lanes lanes) {
    std::memcpy(v.m_floats, &lanes, sizeof lanes);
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

// The four products of a row's dot products: each body's linear and angular velocity deltas
// along the row.
struct RowProducts {
    Lanes linearA, angularA, linearB, angularB;
};

[[gnu::always_inline]] inline RowProducts ProductsOf(const btSolverBody& a, const btSolverBody& b,
                                                     const btSolverConstraint& row) {
    return {Load(row.m_contactNormal1) * Load(a.m_deltaLinearVelocity),
            Load(row.m_relpos1CrossNormal) * Load(a.m_deltaAngularVelocity),
            Load(row.m_contactNormal2) * Load(b.m_deltaLinearVelocity),
            Load(row.m_relpos2CrossNormal) * Load(b.m_deltaAngularVelocity)};
}

// The two bodies' velocity changes along the row, each as Bullet sums it: the linear dot product
// plus the angular one, each dot product (x + y) + z. The four products are formed at once and
// transposed, so the sums are the same sums in the same order.
[[gnu::always_inline]] inline void RowVelocities(const btSolverBody& a, const btSolverBody& b,
                                                 const btSolverConstraint& row, btScalar& alongA,
                                                 btScalar& alongB) {
    RowProducts p = ProductsOf(a, b, row);
    Lanes dots = Dots(p.linearA, p.angularA, p.linearB, p.angularB);
    alongA = dots[0] + dots[1];
    alongB = dots[2] + dots[3];
}

// Bullet's impulse on one body: linear (normal · inverse mass) · impulse · linear factor, angular
// component · (impulse · angular factor); the fixed body (no original body) takes none.
[[gnu::always_inline]] inline void ApplyImpulse(btSolverBody& body, const btVector3& normal,
                                                const btVector3& angular, Lanes splat) {
    if (!body.m_originalBody) return;
    Lanes lin = ((Load(normal) * Load(body.m_invMass)) * splat) * Load(body.m_linearFactor);
    Lanes ang = Load(angular) * (splat * Load(body.m_angularFactor));
    Store(body.m_deltaLinearVelocity, Load(body.m_deltaLinearVelocity) + lin);
    Store(body.m_deltaAngularVelocity, Load(body.m_deltaAngularVelocity) + ang);
}

[[gnu::always_inline]] inline void ApplyImpulse(btSolverBody& body, const btVector3& normal,
                                                const btVector3& angular, btScalar impulse) {
    ApplyImpulse(body, normal, angular, Splat(impulse));
}

// The row's impulse change from its bodies' velocity changes along it, clamped to the row's
// bounds (only the lower one when kUpperLimit is false); the row keeps its new impulse.
template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar ClampedDelta(const btSolverConstraint& row, btScalar alongA,
                                                    btScalar alongB) {
    btScalar applied = row.m_appliedImpulse;
    btScalar delta = row.m_rhs - applied * row.m_cfm;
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
    return delta;
}

template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
    btScalar alongA, alongB;
    RowVelocities(a, b, row, alongA, alongB);
    btScalar delta = ClampedDelta<kUpperLimit>(row, alongA, alongB);
    ApplyImpulse(a, row.m_contactNormal1, row.m_angularComponentA, delta);
    ApplyImpulse(b, row.m_contactNormal2, row.m_angularComponentB, delta);
    // Bullet forms the residual in double precision.
    return btScalar(double(delta) * (1. / double(row.m_jacDiagABInv)));
}

// Bullet's residual is the largest square of a row's residual, taken as a running btMax, which an
// earlier NaN survives only until the next number. So the largest square is the same in any order
// unless a row's square is NaN; then the sweep's squares are folded again in Bullet's order.
// Each row's square lands at its index; a row left out of the sweep is marked negative. Each
// sweep takes the residual so far and returns it with its own rows' squares taken in.
constexpr btScalar kNotSolved = -1;

// Bullet's btMax, local so that no copy of it built for AVX can stand in for the plain one.
[[gnu::always_inline]] inline btScalar Larger(btScalar a, btScalar b) {
    return a > b ? a : b;
}

[[gnu::always_inline]] inline btScalar Note(btScalar residual, btScalar r, btScalar* squares, int index, bool& nan) {
    btScalar square = r * r;
    squares[index] = square;
    nan |= square != square;
    return Larger(residual, square);
}

// Bullet's running btMax over the squares of the rows it solved, in its order.
inline btScalar FoldInOrder(btScalar residual, const btScalar* squares, const int* order, int count) {
    for (int j = 0; j < count; ++j) {
        btScalar square = squares[order[j]];
        if (!(square < 0)) residual = Larger(residual, square);
    }
    return residual;
}

}  // namespace
}  // namespace engine::physics_detail
