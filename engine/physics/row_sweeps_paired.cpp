// The row sweeps of row_solver.cpp with two rows of a level at once, for x86-64 processors with
// AVX. Rows of one level share no body they write, so two of them can be stepped side by side:
// their dot products in the two 128-bit halves of AVX registers and their residuals in two lanes,
// each half and lane doing the very operations of the one-row step. Everything from the target
// switch on is built for AVX and the row step's helpers are local to this file, so none of it runs
// unless PairedSweepsHere() has found AVX. The headers before the switch stay built for any
// processor. Built with -ffp-contract=off (CMakeLists.txt).
#include "engine/physics/row_sweeps.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

#include "engine/physics/float_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__ANDROID__)
#define FF_PAIRED_SWEEPS 1
#endif

#ifdef FF_PAIRED_SWEEPS
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
#endif

#include "engine/physics/row_step.h"

namespace engine::physics_detail {
namespace {

template <class T>
[[gnu::always_inline]] inline T& At(char* pool, int offset) {
    return *reinterpret_cast<T*>(pool + offset);
}

// A row's pool and its bodies' pool, read through the slots' byte offsets.
struct Pools {
    char* rows;
    char* bodies;
    btSolverConstraint& Row(const RowSlot& slot) const { return At<btSolverConstraint>(rows, slot.row); }
    btSolverBody& A(const RowSlot& slot) const { return At<btSolverBody>(bodies, slot.bodyA); }
    btSolverBody& B(const RowSlot& slot) const { return At<btSolverBody>(bodies, slot.bodyB); }
};

// One row, or its mark when it sits this sweep out.
template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar SolveOne(const Pools& pools, const RowSlot& slot, bool takes, btScalar* squares,
                                                btScalar swept, bool& nan) {
    if (!takes) {
        squares[slot.index] = kNotSolved;
        return swept;
    }
    btScalar r = SolveRow<kUpperLimit>(pools.A(slot), pools.B(slot), pools.Row(slot));
    return Note(swept, r, squares, slot.index, nan);
}

#ifdef FF_PAIRED_SWEEPS

[[gnu::always_inline]] inline __m256 Halves(Lanes low, Lanes high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// Dots for two rows, one in each half: the same shuffles within each half, the same sums.
[[gnu::always_inline]] inline __m256 PairDots(__m256 p0, __m256 p1, __m256 p2, __m256 p3) {
    __m256 xy01 = _mm256_unpacklo_ps(p0, p1);  // each half: p0.x p1.x p0.y p1.y
    __m256 xy23 = _mm256_unpacklo_ps(p2, p3);
    __m256 z01 = _mm256_unpackhi_ps(p0, p1);  // p0.z p1.z, then the pads
    __m256 z23 = _mm256_unpackhi_ps(p2, p3);
    __m256 xs = _mm256_shuffle_ps(xy01, xy23, _MM_SHUFFLE(1, 0, 1, 0));
    __m256 ys = _mm256_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 2, 3, 2));
    __m256 zs = _mm256_shuffle_ps(z01, z23, _MM_SHUFFLE(1, 0, 1, 0));
    return _mm256_add_ps(_mm256_add_ps(xs, ys), zs);
}

// Both rows' impulse changes in lanes 0 and 1, each ClampedDelta's for its row: the rows' scalars
// side by side, read as two runs of four. When either row's sum leaves its bounds, which is
// rare, both are taken row by row.
static_assert(offsetof(btSolverConstraint, m_friction) == offsetof(btSolverConstraint, m_appliedImpulse) + 4 &&
                  offsetof(btSolverConstraint, m_jacDiagABInv) == offsetof(btSolverConstraint, m_appliedImpulse) + 8 &&
                  offsetof(btSolverConstraint, m_rhs) == offsetof(btSolverConstraint, m_appliedImpulse) + 12 &&
                  offsetof(btSolverConstraint, m_cfm) == offsetof(btSolverConstraint, m_appliedImpulse) + 16 &&
                  offsetof(btSolverConstraint, m_lowerLimit) == offsetof(btSolverConstraint, m_appliedImpulse) + 20 &&
                  offsetof(btSolverConstraint, m_upperLimit) == offsetof(btSolverConstraint, m_appliedImpulse) + 24,
              "Bullet's single-precision row scalars in a run");

template <bool kUpperLimit>
[[gnu::always_inline]] inline __m128 PairDeltas(btSolverConstraint& r, btSolverConstraint& s, __m128 alongR,
                                                __m128 alongS) {
    const float* scalarsR = reinterpret_cast<const float*>(&r.m_appliedImpulse);
    const float* scalarsS = reinterpret_cast<const float*>(&s.m_appliedImpulse);
    __m128 headR = _mm_loadu_ps(scalarsR), headS = _mm_loadu_ps(scalarsS);          // applied, friction, diagonal, rhs
    __m128 tailR = _mm_loadu_ps(scalarsR + 4), tailS = _mm_loadu_ps(scalarsS + 4);  // cfm, lower, upper
    __m128 applied = _mm_unpacklo_ps(headR, headS);
    __m128 diagonalRhs = _mm_unpackhi_ps(headR, headS);
    __m128 rhs = _mm_movehl_ps(diagonalRhs, diagonalRhs);
    __m128 cfmLower = _mm_unpacklo_ps(tailR, tailS);
    __m128 lower = _mm_movehl_ps(cfmLower, cfmLower);
    __m128 upper = _mm_unpackhi_ps(tailR, tailS);
    __m128 alongA = _mm_unpacklo_ps(alongR, alongS), alongB = _mm_unpackhi_ps(alongR, alongS);
    __m128 delta = _mm_sub_ps(rhs, _mm_mul_ps(applied, cfmLower));
    delta = _mm_sub_ps(delta, _mm_mul_ps(alongA, diagonalRhs));
    delta = _mm_sub_ps(delta, _mm_mul_ps(alongB, diagonalRhs));
    __m128 sum = _mm_add_ps(applied, delta);
    __m128 outside = _mm_cmplt_ps(sum, lower);
    if (kUpperLimit) outside = _mm_or_ps(outside, _mm_cmpgt_ps(sum, upper));
    if (_mm_movemask_ps(outside) & 3) {
        btScalar deltaR = ClampedDelta<kUpperLimit>(r, alongR[0], alongR[2]);
        btScalar deltaS = ClampedDelta<kUpperLimit>(s, alongS[0], alongS[2]);
        return _mm_setr_ps(deltaR, deltaS, 0, 0);
    }
    _mm_store_ss(&r.m_appliedImpulse, sum);
    s.m_appliedImpulse = sum[1];
    return delta;
}

// Both rows' residuals in lanes 0 and 1, each double(delta) * (1 / double(diagonal)) as the
// one-row step forms it.
[[gnu::always_inline]] inline __m128 PairResiduals(__m128 deltas, const RowSlot& r, const RowSlot& s) {
    __m128d inverses = _mm_loadh_pd(_mm_load_sd(&r.inverseDiagonal), &s.inverseDiagonal);
    return _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(deltas), inverses));
}

// The pairs' squares, lane by lane (row r's in lane 0, s's in lane 1): the largest, by Larger's
// rule as max_ps has it, and whether any was NaN. Without NaN the largest is the same in any
// order; with one the sweep folds its squares again in Bullet's order.
struct PairTally {
    __m128 largest = _mm_setzero_ps();
    __m128 nans = _mm_setzero_ps();
    bool any = false;

    void Take(__m128 squares) {
        largest = _mm_max_ps(largest, squares);
        nans = _mm_or_ps(nans, _mm_cmpunord_ps(squares, squares));
        any = true;
    }
    bool Nan() const { return (_mm_movemask_ps(nans) & 3) != 0; }
    btScalar Into(btScalar swept) const { return any ? Larger(Larger(swept, largest[0]), largest[1]) : swept; }
};

// Rows r and s of one level, in this order in the sweep: their steps and squares.
template <bool kUpperLimit>
[[gnu::always_inline]] inline void SolvePair(const Pools& pools, const RowSlot& r, const RowSlot& s, btScalar* squares,
                                             PairTally& tally) {
    btSolverConstraint& rowR = pools.Row(r);
    btSolverConstraint& rowS = pools.Row(s);
    btSolverBody& ar = pools.A(r);
    btSolverBody& br = pools.B(r);
    btSolverBody& as = pools.A(s);
    btSolverBody& bs = pools.B(s);
    RowProducts pr = ProductsOf(ar, br, rowR), ps = ProductsOf(as, bs, rowS);
    __m256 dots = PairDots(Halves(pr.linearA, ps.linearA), Halves(pr.angularA, ps.angularA),
                           Halves(pr.linearB, ps.linearB), Halves(pr.angularB, ps.angularB));
    // Each half: the linear dot plus the angular one for body A in lane 0, for body B in lane 2.
    __m256 along = _mm256_add_ps(dots, _mm256_permute_ps(dots, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128 alongR = _mm256_castps256_ps128(along), alongS = _mm256_extractf128_ps(along, 1);
    __m128 deltas = PairDeltas<kUpperLimit>(rowR, rowS, alongR, alongS);
    Lanes splatR = _mm_permute_ps(deltas, _MM_SHUFFLE(0, 0, 0, 0));
    Lanes splatS = _mm_permute_ps(deltas, _MM_SHUFFLE(1, 1, 1, 1));
    ApplyImpulse(ar, rowR.m_contactNormal1, rowR.m_angularComponentA, splatR);
    ApplyImpulse(br, rowR.m_contactNormal2, rowR.m_angularComponentB, splatR);
    ApplyImpulse(as, rowS.m_contactNormal1, rowS.m_angularComponentA, splatS);
    ApplyImpulse(bs, rowS.m_contactNormal2, rowS.m_angularComponentB, splatS);
    __m128 residuals = PairResiduals(deltas, r, s);
    __m128 pairSquares = _mm_mul_ps(residuals, residuals);
    _mm_store_ss(&squares[r.index], pairSquares);
    squares[s.index] = pairSquares[1];
    tally.Take(pairSquares);
}

#else

// Never reached (PairedSweepsHere() is false here); one row after the other, so still right.
struct PairTally {
    btScalar largest = 0;
    bool nan = false, any = false;

    bool Nan() const { return nan; }
    btScalar Into(btScalar swept) const { return any ? Larger(swept, largest) : swept; }
};

template <bool kUpperLimit>
void SolvePair(const Pools& pools, const RowSlot& r, const RowSlot& s, btScalar* squares, PairTally& tally) {
    tally.largest = SolveOne<kUpperLimit>(pools, r, true, squares, tally.largest, tally.nan);
    tally.largest = SolveOne<kUpperLimit>(pools, s, true, squares, tally.largest, tally.nan);
    tally.any = true;
}

#endif

// What each sweep does with a row before its step: whether the row takes part in this sweep and,
// for friction, its bounds.
struct JointRows {
    static constexpr bool kUpperLimit = true;
    int iteration;
    bool Takes(const btSolverConstraint& row) const { return iteration < row.m_overrideNumSolverIterations; }
};

struct EveryJointRow {
    static constexpr bool kUpperLimit = true;
    bool Takes(const btSolverConstraint&) const { return true; }
};

struct ContactRows {
    static constexpr bool kUpperLimit = false;
    bool Takes(const btSolverConstraint&) const { return true; }
};

// Each friction row is bounded by its contact's impulse of this sweep, which no friction row
// changes, so both rows of a pair can take their bounds before either is stepped.
struct FrictionRows {
    static constexpr bool kUpperLimit = true;
    const btSolverConstraint* contacts;
    bool Takes(btSolverConstraint& row) const {
        btScalar total = contacts[row.m_frictionIndex].m_appliedImpulse;
        if (!(total > btScalar(0))) return false;
        row.m_lowerLimit = -(row.m_friction * total);
        row.m_upperLimit = row.m_friction * total;
        return true;
    }
};

// Each level two rows at a time in the schedule's order; a level's last row, when it has an odd
// count, and the rows of a pair one of which sits this sweep out, one at a time.
template <class Kind>
btScalar SweepInPairs(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep, Kind kind,
                      btScalar residual) {
    constexpr bool kUpper = Kind::kUpperLimit;
    const Pools pools{reinterpret_cast<char*>(rows), reinterpret_cast<char*>(bodies)};
    const RowSlot* slots = sweep.slots;
    const int* levelEnds = sweep.levelEnds;
    btScalar* squares = sweep.squares;
    int levels = sweep.levels;
    btScalar swept = residual;  // with the rows stepped one at a time
    bool nan = false;
    PairTally tally;
    int begin = 0;
    for (int level = 0; level < levels; ++level) {
        int end = levelEnds[level];
        int j = begin;
        for (; j + 1 < end; j += 2) {
            const RowSlot& r = slots[j];
            const RowSlot& s = slots[j + 1];
            bool takesR = kind.Takes(pools.Row(r)), takesS = kind.Takes(pools.Row(s));
            if (takesR && takesS) {
                SolvePair<kUpper>(pools, r, s, squares, tally);
            } else {
                swept = SolveOne<kUpper>(pools, r, takesR, squares, swept, nan);
                swept = SolveOne<kUpper>(pools, s, takesS, squares, swept, nan);
            }
        }
        if (j < end) swept = SolveOne<kUpper>(pools, slots[j], kind.Takes(pools.Row(slots[j])), squares, swept, nan);
        begin = end;
    }
    return nan || tally.Nan() ? FoldInOrder(residual, squares, sweep.bulletOrder, sweep.count) : tally.Into(swept);
}

}  // namespace

btScalar SweepJointRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep, int iteration,
                              btScalar residual) {
    if (iteration < sweep.fewestIterations) return SweepInPairs(bodies, rows, sweep, EveryJointRow{}, residual);
    return SweepInPairs(bodies, rows, sweep, JointRows{iteration}, residual);
}

btScalar SweepContactRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep,
                                btScalar residual) {
    return SweepInPairs(bodies, rows, sweep, ContactRows{}, residual);
}

btScalar SweepFrictionRowsPaired(btSolverBody* bodies, btSolverConstraint* rows, const Sweep& sweep,
                                 const btSolverConstraint* contacts, btScalar residual) {
    return SweepInPairs(bodies, rows, sweep, FrictionRows{contacts}, residual);
}

}  // namespace engine::physics_detail

#ifdef FF_PAIRED_SWEEPS
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace engine::physics_detail {

void PlaceSlots(const btSolverConstraint* rows, const RowSchedule& schedule, RowSlots& slots) {
    int count = int(schedule.rows.size());
    slots.slots.resize(size_t(count));
    const int* scheduled = schedule.rows.data();
    RowSlot* slot = slots.slots.data();
    int fewest = INT_MAX;
    constexpr int kRowBytes = sizeof(btSolverConstraint), kBodyBytes = sizeof(btSolverBody);
    for (int j = 0; j < count; ++j) {
        int index = scheduled[j];
        const btSolverConstraint& row = rows[index];
        slot[j] = {index, index * kRowBytes, row.m_solverBodyIdA * kBodyBytes, row.m_solverBodyIdB * kBodyBytes,
                   1. / double(row.m_jacDiagABInv)};
        fewest = std::min(fewest, row.m_overrideNumSolverIterations);
    }
    slots.fewestIterations = fewest;
}

bool PairedSweepsHere() {
#ifdef FF_PAIRED_SWEEPS
    static const bool avx = __builtin_cpu_supports("avx");  // the processor's, fixed
    return avx;
#else
    return false;
#endif
}

}  // namespace engine::physics_detail
