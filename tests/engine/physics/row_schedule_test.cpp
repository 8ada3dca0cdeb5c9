// The row solver sweeps its rows in a schedule that overlaps rows on different bodies. The
// schedule must keep, for every body a sweep writes, the order of the rows on it, so the sweeps
// give Bullet's own sweeps' results bit for bit: the schedule itself on a table of row sets,
// hand-made pools swept by both solvers (the fixed body, a kinematic body, friction, joint rows
// that stop early or go on past the contacts' iterations, NaN rows), and whole brawls with a
// kinematic paddle against Bullet's plain solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/row_schedule.h"
#include "engine/physics/row_solver.h"
#include "tests/engine/physics/brawl_fixture.h"

namespace fftest {
namespace {

using engine::physics_detail::RowSchedule;
using engine::physics_detail::RowScheduleScratch;
using engine::physics_detail::RowSolver;
using engine::physics_detail::ScheduleRows;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Body kinds for hand-made pools: Bullet's one fixed body has no original body; kinematic
// bodies have one and no inverse mass.
enum Kind { Fixed, Dynamic, Kinematic };

// Indices into the solver body pool, not body ids of the world.
struct Pair {
    int a, b;
};

// Zeroed as raw memory so that fields a test doesn't set hold the same value in each row; the
// schedule tests need no more than the two body indices.
btSolverConstraint RowOn(Pair p) {
    btSolverConstraint row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    row.m_solverBodyIdA = p.a;
    row.m_solverBodyIdB = p.b;
    return row;
}

// The null original body is what marks the fixed body. Dynamic and kinematic bodies come out alike
// here, since the schedule must keep row order on both; PoolMaker gives them their differing
// masses.
btSolverBody BodyOf(Kind kind, btRigidBody* original) {
    btSolverBody body;
    std::memset(static_cast<void*>(&body), 0, sizeof body);
    body.m_originalBody = kind == Fixed ? nullptr : original;
    return body;
}

// ---- the schedule on its own

struct ScheduleCase {
    const char* name;
    std::vector<Kind> bodies;
    std::vector<Pair> rows;
    std::vector<int> order;  // Bullet's order of the rows; empty: as they stand
    // Row indices level by level, and within a level in the order they came.
    std::vector<int> scheduled;
    // One past the last row of each level, as positions in scheduled: {3, 4, 5} means levels of
    // three, one and one row.
    std::vector<int> levelEnds;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the parameter's bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.name;
}

// Index 0 is the fixed body, so the dynamic bodies are numbered 1 to 6 in the rows below.
const std::vector<Kind> kSix = {Fixed, Dynamic, Dynamic, Dynamic, Dynamic, Dynamic, Dynamic};

// A row's level is one past the latest level so far on the bodies it writes. In the third case
// rows 0, 2 and 4 are first on their bodies and take level 0, row 1 follows row 0 into level 1,
// and row 3 on bodies 2 and 3 waits for row 1, the later of the two, and lands in level 2: 0, 2,
// 4, 1, 3 with ends 3, 4, 5.
const ScheduleCase kSchedules[] = {
    {"the rows of one joint keep their order", kSix, {{1, 2}, {1, 2}, {1, 2}}, {}, {0, 1, 2}, {1, 2, 3}},
    {"two chains of joints overlap", kSix, {{1, 2}, {2, 3}, {4, 5}, {5, 6}}, {}, {0, 2, 1, 3}, {2, 4}},
    {"a row waits for the later of its two bodies", kSix, {{1, 2}, {1, 2}, {3, 4}, {2, 3}, {5, 6}}, {},
     {0, 2, 4, 1, 3}, {3, 4, 5}},
    {"the fixed body ties no rows together", kSix, {{1, 0}, {0, 2}, {3, 0}, {1, 2}}, {}, {0, 1, 2, 3}, {3, 4}},
    {"rows on the fixed body alone all come first", kSix, {{0, 0}, {1, 2}, {0, 0}}, {}, {0, 1, 2}, {3}},
    {"a kinematic body ties its rows together", {Fixed, Dynamic, Dynamic, Kinematic}, {{1, 3}, {2, 3}, {1, 2}}, {},
     {0, 1, 2}, {1, 2, 3}},
    {"a body's later rows overtake nothing", kSix, {{1, 2}, {3, 4}, {1, 3}, {5, 6}, {5, 6}}, {}, {0, 1, 3, 2, 4},
     {3, 5}},
    {"Bullet's order array is the order kept", kSix, {{1, 2}, {1, 2}, {3, 4}}, {1, 0, 2}, {1, 2, 0}, {2, 3}},
    {"no rows", kSix, {}, {}, {}, {}},
};

class RowScheduleTest : public testing::TestWithParam<ScheduleCase> {
protected:
    btSphereShape sphere_{0.2f};
    // Never added to a world; it only gives the solver bodies a non-null original. It keeps a
    // pointer to sphere_, which therefore has to be declared first.
    btRigidBody original_{1, nullptr, &sphere_};
};

TEST_P(RowScheduleTest, OrdersRowsByLevel) {
    const ScheduleCase& c = GetParam();
    std::vector<btSolverBody> bodies;
    for (Kind k : c.bodies) bodies.push_back(BodyOf(k, &original_));
    std::vector<btSolverConstraint> rows;
    for (Pair p : c.rows) rows.push_back(RowOn(p));
    // The order decides which of two rows on one body goes first. With {1, 0, 2} row 1 takes level
    // 0 and row 0 has to wait for it, while row 2 on other bodies joins row 1, which gives 1, 2,
    // 0.
    std::vector<int> order = c.order;
    if (order.empty())
        for (int j = 0; j < int(rows.size()); ++j) order.push_back(j);
    RowScheduleScratch scratch;
    RowSchedule schedule;
    int levels = ScheduleRows(bodies.data(), int(bodies.size()), rows.data(), order.data(), int(rows.size()), scratch,
                              schedule);
    EXPECT_EQ(schedule.rows, c.scheduled);
    EXPECT_EQ(schedule.levelEnds, c.levelEnds);
    EXPECT_EQ(levels, int(c.levelEnds.size()));
}

INSTANTIATE_TEST_SUITE_P(Sets, RowScheduleTest, testing::ValuesIn(kSchedules));

// The sweeps pair any two rows of a level, so its rows must share no body they write; and each
// row past the first level shares one with a row of the level before, so it could not have gone
// earlier. A level's end one row early or late breaks the one or the other.
void ExpectLevelsAreExact(const std::vector<btSolverBody>& bodies, const std::vector<btSolverConstraint>& rows,
                          const RowSchedule& schedule, int set) {
    // True if two rows meet on a body the sweep writes. The fixed body, known by its null
    // original, doesn't count, so any number of rows on it may stand in one level; a kinematic
    // body does count.
    auto share = [&](int r, int s) {
        for (int body : {rows[r].m_solverBodyIdA, rows[r].m_solverBodyIdB}) {
            bool written = bodies[body].m_originalBody != nullptr;
            if (written && (rows[s].m_solverBodyIdA == body || rows[s].m_solverBodyIdB == body)) return true;
        }
        return false;
    };
    const std::vector<int>& ends = schedule.levelEnds;
    // The last end has to equal the row count, or rows at the tail would belong to no level and
    // escape the checks below. With no rows there must be no levels either.
    ASSERT_EQ(ends.empty() ? 0 : ends.back(), int(schedule.rows.size())) << "set " << set;
    int begin = 0, previous = 0;
    for (int level = 0; level < int(ends.size()); ++level) {
        int end = ends[level];
        // An empty level is refused too: the level after it would have nothing to have waited for.
        ASSERT_LT(begin, end) << "set " << set << ", level " << level;
        for (int i = begin; i < end; ++i) {
            int row = schedule.rows[i];
            for (int j = i + 1; j < end; ++j)
                ASSERT_FALSE(share(row, schedule.rows[j])) << "set " << set << ", level " << level;
            bool waited = level == 0;
            // Only the level directly before is searched. A row that shares a body just with older
            // levels could have gone one level earlier, so it fails here.
            for (int j = previous; j < begin && !waited; ++j) waited = share(row, schedule.rows[j]);
            ASSERT_TRUE(waited) << "set " << set << ", level " << level << ", row " << row;
        }
        previous = begin;
        begin = end;
    }
}

// Many random row sets: the schedule is a permutation of the rows, keeps the order of the rows
// on every body it writes, and within each run of rows on distinct bodies nothing is reordered
// that shares a body.
TEST(RowScheduleTest, KeepsEveryWrittenBodysOrderOnRandomRowSets) {
    std::mt19937 random(7);
    btSphereShape sphere(0.2f);
    btRigidBody original(1, nullptr, &sphere);
    // One scratch serves all the sets, so anything left over from a larger set would spoil the
    // schedule of a smaller one.
    RowScheduleScratch scratch;
    for (int set = 0; set < 200; ++set) {
        // From 2 to 13 bodies and 0 to 59 rows, so empty sets, crowded bodies and rows naming one
        // body twice can all turn up.
        int numBodies = 2 + int(random() % 12), count = int(random() % 60);
        std::vector<btSolverBody> bodies;
        for (int i = 0; i < numBodies; ++i) bodies.push_back(BodyOf(Kind(random() % 3), &original));
        std::vector<btSolverConstraint> rows;
        std::vector<int> order;
        for (int j = 0; j < count; ++j) {
            rows.push_back(RowOn({int(random() % numBodies), int(random() % numBodies)}));
            order.push_back(j);
        }
        // Shuffled so that the given order differs from the row indices; a schedule that went by
        // index would fail the comparison below.
        std::shuffle(order.begin(), order.end(), random);
        RowSchedule schedule;
        ScheduleRows(bodies.data(), numBodies, rows.data(), order.data(), count, scratch, schedule);
        const std::vector<int>& scheduled = schedule.rows;
        // Sorted, the schedule must read 0 to count - 1, which shows that no row was lost or
        // doubled.
        std::vector<int> sorted = scheduled;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(count);
        for (int j = 0; j < count; ++j) all[j] = j;
        ASSERT_EQ(sorted, all) << "set " << set;
        for (int body = 0; body < numBodies; ++body) {
            // Rows may pass each other freely on a fixed body, so its order is not compared.
            if (!bodies[body].m_originalBody) continue;
            auto touches = [&](int r) { return rows[r].m_solverBodyIdA == body || rows[r].m_solverBodyIdB == body; };
            std::vector<int> inOrder, inSchedule;
            for (int r : order)
                if (touches(r)) inOrder.push_back(r);
            for (int r : scheduled)
                if (touches(r)) inSchedule.push_back(r);
            ASSERT_EQ(inSchedule, inOrder) << "set " << set << ", body " << body;
        }
        ExpectLevelsAreExact(bodies, rows, schedule, set);
    }
}

// ---- hand-made pools swept by both solvers

// A solver with its pools filled by hand and its sweep called directly.
template <class Solver>
class PoolSolver : public Solver {
public:
    // Stands in for Bullet's setup phase: it copies the bodies and rows into the solver's pools
    // and makes the order arrays match. Sweep reads these pools, so Load has to come first.
    void Load(const std::vector<btSolverBody>& bodies, const std::vector<btSolverConstraint>& joints,
              const std::vector<btSolverConstraint>& contacts, const std::vector<btSolverConstraint>& frictions) {
        Fill(this->m_tmpSolverBodyPool, bodies);
        Fill(this->m_tmpSolverNonContactConstraintPool, joints);
        Fill(this->m_tmpSolverContactConstraintPool, contacts);
        Fill(this->m_tmpSolverContactFrictionConstraintPool, frictions);
        Identity(this->m_orderNonContactConstraintPool, int(joints.size()));
        Identity(this->m_orderTmpConstraintPool, int(contacts.size()));
        Identity(this->m_orderFrictionConstraintPool, int(frictions.size()));
        // Last, because the schedule is worked out from the pools and order arrays filled above.
        // The compile-time test keeps the call out of the Bullet version, which has no such
        // method.
        if constexpr (std::is_same_v<Solver, RowSolver>) this->ScheduleSweeps();
    }
    // Passes no bodies, manifolds or constraints, since the rows to solve are already in the
    // pools. Returns the residual of this one sweep.
    btScalar Sweep(int iteration, const btContactSolverInfo& info) {
        return this->solveSingleIteration(iteration, nullptr, 0, nullptr, 0, nullptr, 0, info, nullptr);
    }
    const btAlignedObjectArray<btSolverBody>& bodies() const { return this->m_tmpSolverBodyPool; }
    // Pool 0 holds the joint rows, 1 the contact rows and 2 the friction rows.
    const btAlignedObjectArray<btSolverConstraint>& rows(int pool) const {
        return pool == 0 ? this->m_tmpSolverNonContactConstraintPool
                         : pool == 1 ? this->m_tmpSolverContactConstraintPool
                                     : this->m_tmpSolverContactFrictionConstraintPool;
    }

private:
    template <class T>
    static void Fill(btAlignedObjectArray<T>& pool, const std::vector<T>& items) {
        // The resize constructs nothing, so the loop has to assign each element before anything
        // reads it.
        pool.resizeNoInitialize(int(items.size()));
        for (int i = 0; i < int(items.size()); ++i) pool[i] = items[i];
    }
    static void Identity(btAlignedObjectArray<int>& order, int count) {
        order.resizeNoInitialize(count);
        for (int i = 0; i < count; ++i) order[i] = i;
    }
};

// Compares bits, so 0 and -0 differ, but takes any NaN as equal to any other, whatever its sign or
// payload.
bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
// The fourth float of a btVector3 is padding here and is left out.
bool SameVector(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i)
        if (!SameFloat(a[i], b[i])) return false;
    return true;
}

struct JointRow {
    Pair bodies;
    // A joint row is solved while the sweep's number is below this: 3 means sweeps 0, 1 and 2.
    // Contacts and friction go by the solver info's count instead.
    int iterations = 10;  // the row's own iteration count
    bool nan = false;     // a target that makes its impulse NaN
};

struct FrictionRow {
    Pair bodies;
    // Index of the contact row whose impulse limits this friction row.
    int contact;
};

struct PoolCase {
    const char* name;
    std::vector<Kind> bodies;
    std::vector<JointRow> joints;
    std::vector<JointRow> contacts;
    std::vector<FrictionRow> frictions;
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    *os << c.name;
}

// Index 3 is the fixed body and index 6 the kinematic one; the cases below refer to them by these
// numbers.
const std::vector<Kind> kPoolBodies = {Dynamic, Dynamic, Dynamic, Fixed, Dynamic, Dynamic, Kinematic, Dynamic};

// In the first NaN case row 2 shares no body with row 1 and is scheduled before it, 0, 2, 1, 3,
// yet the residual must come out as in Bullet's order. In the second, row 1 leaves its mark on
// kinematic body 6, which row 2 reads, so those two must not change places.
const PoolCase kPools[] = {
    {"two ragdolls' joints, one held against the world",
     kPoolBodies,
     {{{3, 0}}, {{3, 0}}, {{0, 1}}, {{0, 1}}, {{0, 1}}, {{4, 5}}, {{4, 5}}, {{1, 2}}, {{0, 2}}, {{5, 7}}, {{4, 7}}},
     {},
     {}},
    {"contacts and friction on the fixed body and between bodies",
     kPoolBodies,
     {{{0, 1}}, {{4, 5}}},
     {{{0, 3}}, {{3, 1}}, {{1, 0}}, {{2, 3}}, {{4, 3}}, {{5, 4}}, {{0, 3}}},
     {{{0, 3}, 0}, {{3, 1}, 1}, {{1, 0}, 2}, {{2, 3}, 3}, {{4, 3}, 4}, {{5, 4}, 5}, {{0, 3}, 6}}},
    {"a kinematic body in joints, contacts and friction",
     kPoolBodies,
     {{{6, 0}}, {{1, 6}}, {{6, 0}}, {{4, 5}}, {{5, 6}}},
     {{{0, 6}}, {{6, 4}}, {{2, 6}}, {{1, 2}}},
     {{{0, 6}, 0}, {{6, 4}, 1}, {{2, 6}, 2}, {{1, 2}, 3}}},
    {"joint rows that stop early and rows that go on past the contacts",
     kPoolBodies,
     {{{0, 1}, 3}, {{0, 1}, 12}, {{1, 2}, 1}, {{4, 5}, 12}, {{4, 5}, 5}, {{0, 2}, 12}, {{5, 7}}},
     {{{0, 3}}, {{4, 3}}},
     {{{0, 3}, 0}, {{4, 3}, 1}}},
    {"a NaN joint row the schedule moves ahead of finite ones",
     kPoolBodies,
     {{{0, 1}}, {{0, 1}}, {{4, 5}, 10, true}, {{1, 2}}},
     {},
     {}},
    {"a NaN row on a kinematic body read by a later row",
     kPoolBodies,
     {{{0, 1}}, {{0, 6}, 10, true}, {{4, 6}}, {{2, 7}}},
     {},
     {}},
    {"wide levels: pairs, a level's odd row, the fixed body on both rows of a pair",
     kPoolBodies,
     {{{0, 1}}, {{2, 4}}, {{5, 7}}, {{6, 3}}, {{1, 2}}, {{4, 5}}, {{7, 0}}, {{0, 3}}, {{1, 3}}, {{2, 3}}, {{4, 3}},
      {{5, 3}}},
     {{{0, 3}}, {{1, 3}}, {{2, 3}}, {{4, 3}}, {{5, 3}}, {{7, 3}}, {{6, 0}}},
     {{{0, 3}, 0}, {{1, 3}, 1}, {{2, 3}, 2}, {{4, 3}, 3}, {{5, 3}, 4}, {{7, 3}, 5}, {{6, 0}, 6}}},
    {"a NaN contact, its friction row left out and finite rows after it",
     kPoolBodies,
     {{{0, 1}}},
     {{{0, 3}}, {{0, 3}}, {{4, 3}, 10, true}, {{1, 3}}},
     {{{0, 3}, 0}, {{0, 3}, 1}, {{4, 3}, 2}, {{1, 3}, 3}}},
};

class RowSchedulePoolTest : public testing::TestWithParam<PoolCase> {
protected:
    btSphereShape sphere_{0.2f};
    btRigidBody original_{1, nullptr, &sphere_};
};

// Rows of every kind with figures drawn from a fixed stream, so each case is one fixed pool.
struct PoolMaker {
    // Fixed seed, and a new maker for each case. The figures depend on the order of the draws, so
    // adding or moving a draw changes everything drawn after it.
    std::mt19937 random{11};
    float Draw(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    // The braces matter: they guarantee that the three draws happen from left to right, which a
    // parenthesised argument list would not.
    btVector3 Vector(float scale) { return {Draw(-scale, scale), Draw(-scale, scale), Draw(-scale, scale)}; }

    btSolverBody Body(Kind kind, btRigidBody* original) {
        btSolverBody body = BodyOf(kind, original);
        // A kinematic body gets zero inverse mass like the fixed one, so no finite impulse can
        // move it.
        float invMass = kind == Dynamic ? Draw(0.1f, 2.0f) : 0;
        body.m_invMass = {invMass, invMass, invMass};
        // One axis of each factor is drawn below 1, so a sweep that left the factors out would
        // give different velocities.
        body.m_linearFactor = {1, 1, Draw(0.5f, 1)};
        body.m_angularFactor = {1, Draw(0.5f, 1), 1};
        if (kind != Fixed) {
            body.m_deltaLinearVelocity = kind == Dynamic ? Vector(1) : btVector3(0, 0, 0);
            body.m_deltaAngularVelocity = kind == Dynamic ? Vector(2) : btVector3(0, 0, 0);
        }
        return body;
    }
    // The limits come from the caller because they are what sets joint, contact and friction rows
    // apart; the other figures are drawn alike for the three.
    btSolverConstraint Row(const JointRow& j, const std::vector<Kind>& kinds, float lower, float upper) {
        btSolverConstraint row = RowOn(j.bodies);
        bool dynamicA = kinds[j.bodies.a] == Dynamic, dynamicB = kinds[j.bodies.b] == Dynamic;
        row.m_contactNormal1 = Vector(1);
        row.m_relpos1CrossNormal = Vector(0.5f);
        row.m_contactNormal2 = -row.m_contactNormal1;
        row.m_relpos2CrossNormal = Vector(0.5f);
        // Zero for a body that isn't dynamic, so a finite impulse doesn't turn it. A NaN impulse
        // still gets through, since NaN times zero is NaN.
        row.m_angularComponentA = dynamicA ? Vector(2) : btVector3(0, 0, 0);
        row.m_angularComponentB = dynamicB ? Vector(2) : btVector3(0, 0, 0);
        row.m_rhs = j.nan ? kNaN : Draw(-3, 3);
        row.m_cfm = Draw(0, 0.1f);
        row.m_jacDiagABInv = Draw(0.1f, 0.8f);
        // Rows start with an impulse already applied, as after a warm start, so clamping works on
        // the running sum and not just on the first change.
        row.m_appliedImpulse = Draw(-0.2f, 0.2f);
        row.m_lowerLimit = lower;
        row.m_upperLimit = upper;
        row.m_friction = Draw(0.2f, 1);
        row.m_overrideNumSolverIterations = j.iterations;
        return row;
    }
};

// Twelve sweeps of both solvers, compared after each: the residual, every body's velocity
// deltas, every row's impulse.
void ExpectSameSweeps(PoolSolver<RowSolver>& ours, PoolSolver<btSequentialImpulseConstraintSolver>& bullets,
                      int numBodies) {
    btContactSolverInfo info;
    info.m_numIterations = 10;
    // Two sweeps more than the contacts' 10: in sweeps 10 and 11 only the joint rows with a count
    // of 12 are still solved.
    for (int iteration = 0; iteration < 12; ++iteration) {
        float residual = ours.Sweep(iteration, info), expected = bullets.Sweep(iteration, info);
        ASSERT_TRUE(SameFloat(residual, expected))
            << "iteration " << iteration << ": residual " << residual << " against " << expected;
        for (int i = 0; i < numBodies; ++i) {
            ASSERT_TRUE(SameVector(ours.bodies()[i].m_deltaLinearVelocity, bullets.bodies()[i].m_deltaLinearVelocity) &&
                        SameVector(ours.bodies()[i].m_deltaAngularVelocity, bullets.bodies()[i].m_deltaAngularVelocity))
                << "iteration " << iteration << ", body " << i;
        }
        for (int pool = 0; pool < 3; ++pool) {
            // Rows are matched by their place in the pool, not by when they were swept, so
            // differing sweep orders don't disturb the comparison.
            for (int j = 0; j < ours.rows(pool).size(); ++j) {
                ASSERT_TRUE(SameFloat(ours.rows(pool)[j].m_appliedImpulse, bullets.rows(pool)[j].m_appliedImpulse))
                    << "iteration " << iteration << ", pool " << pool << ", row " << j;
            }
        }
    }
}

TEST_P(RowSchedulePoolTest, SweepsAsBulletsOwnSweepBitForBit) {
    const PoolCase& c = GetParam();
    PoolMaker make;
    std::vector<btSolverBody> bodies;
    for (Kind k : c.bodies) bodies.push_back(make.Body(k, &original_));
    std::vector<btSolverConstraint> joints, contacts, frictions;
    for (const JointRow& j : c.joints) {
        float bound = make.Draw(0.5f, 4);
        // About half of the joint rows have no lower limit and the rest are limited on both sides,
        // so both kinds of clamping are met.
        joints.push_back(make.Row(j, c.bodies, make.Draw(0, 1) < 0.5f ? -SIMD_INFINITY : -bound, bound));
    }
    for (const JointRow& j : c.contacts) {
        // Contacts can push but not pull, hence the lower limit of 0. The impulse is drawn again
        // below because the one from Row may be negative, outside that limit.
        contacts.push_back(make.Row(j, c.bodies, 0, 1e10f));
        contacts.back().m_appliedImpulse = make.Draw(0, 0.3f);
    }
    for (const FrictionRow& f : c.frictions) {
        // The zero limits are placeholders: the sweep sets them from the contact's current impulse
        // times the friction. An impulse of 0.3 with friction 0.5 allows from -0.15 to 0.15.
        frictions.push_back(make.Row({f.bodies}, c.bodies, 0, 0));
        frictions.back().m_frictionIndex = f.contact;
    }
    for (bool paired : SweepModesHere()) {
        SCOPED_TRACE(paired ? "two rows at once" : "one row at a time");
        // Sweeping changes the pools, so each mode starts with new solvers loaded from the same
        // untouched rows.
        PoolSolver<RowSolver> ours;
        PoolSolver<btSequentialImpulseConstraintSolver> bullets;
        ours.SetPairedSweeps(paired);
        ours.Load(bodies, joints, contacts, frictions);
        bullets.Load(bodies, joints, contacts, frictions);
        ExpectSameSweeps(ours, bullets, int(bodies.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Pools, RowSchedulePoolTest, testing::ValuesIn(kPools));

// ---- whole brawls

// Three boxers, a kinematic paddle swept through them and one boxer flung into another; some
// joints solved for fewer iterations than the world's, some for more.
BodyId PaddleBrawl(PhysicsWorld& world, int steps) {
    // Both worlds must be built and driven by exactly these calls in this order, as the results
    // are compared bit for bit, body by body.
    AddFloor(world);
    Boxer left = BuildBoxer(world, {-1.2f, 0, 0});
    Boxer right = BuildBoxer(world, {1.2f, 0, 0});
    Boxer flung = BuildBoxer(world, {0, 0, -2.4f});
    btDiscreteDynamicsWorld& native = *world.NativeWorld();
    for (int i = 0; i < native.getNumConstraints(); ++i) {
        // Bullet reads 0 as the world's own count, so a third of the joints keep the default, a
        // third use 4 iterations and a third 14. The loop has to follow the boxers, whose joints
        // it walks over.
        int iterations[] = {0, 4, 14};
        native.getConstraint(i)->setOverrideNumSolverIterations(iterations[i % 3]);
    }
    engine::BodyDef def;
    def.type = engine::BodyType::Kinematic;
    def.position = {-4, 1.2f, 0.1f};
    BodyId paddle = world.CreateBody(def);
    ColliderDef shape;
    shape.size = {0.4f, 0.6f, 2.5f};
    shape.layer = kBoxerLayer;
    world.AddCollider(paddle, shape);
    for (int s = 0; s < steps; ++s) {
        // The target is set before each step and moves 0.06 along x. The paddle's front face
        // starts at -3.8 and gets to the left boxer's x of -1.2 after about 43 steps, well within
        // the 130 the test runs.
        world.SetKinematicTarget(paddle, {-4 + 0.06f * float(s), 1.2f, 0.1f}, engine::math::Identity());
        if (s == 10) world.AddForce(flung.bodies[Body], {0, 60, 500}, engine::ForceMode::Impulse);
        if (s == 30) world.AddForce(left.bodies[RightHand], {0, 0, -90}, engine::ForceMode::Impulse);
        world.Step();
    }
    (void)right;
    // The left torso is handed back so that the caller can check that the paddle really struck it.
    return left.bodies[Body];
}

TEST(RowScheduleTest, APaddleBrawlEndsBitForBitAsWithBulletsPlainSolver) {
    // Declared before the world, so it is destroyed after it: the world is given only a pointer to
    // this solver.
    btSequentialImpulseConstraintSolver plain;
    PhysicsWorld bullets;
    // Has to come before the first step, so that the whole reference run uses Bullet's solver.
    bullets.NativeWorld()->setConstraintSolver(&plain);
    PaddleBrawl(bullets, 130);
    std::vector<BodyState> b = States(*bullets.NativeWorld());
    // The reference brawl is run once and each sweep mode is held against it, so the modes also
    // agree with each other.
    for (bool paired : SweepModesHere()) {
        PhysicsWorld ours;
        PairSweeps(ours, paired);
        BodyId struck = PaddleBrawl(ours, 130);
        std::vector<BodyState> a = States(*ours.NativeWorld());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(SameBits(a[i], b[i])) << "body " << i << ", paired " << paired;
        // The paddle did reach the left boxer: its torso was pushed on from where it stood.
        EXPECT_GT(ours.GetPosition(struck).x, -1.2f + 0.3f);
    }
}

}  // namespace
}  // namespace fftest
