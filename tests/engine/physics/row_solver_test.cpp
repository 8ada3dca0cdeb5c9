// The world's row solver must give Bullet's own results bit for bit: row by row against Bullet's
// scalar row steps, and over whole seeded brawls of two boxers against Bullet's plain solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/row_solver.h"
#include "tests/engine/physics/brawl_fixture.h"

namespace fftest {
namespace {

using engine::physics_detail::RowSolver;
using engine::physics_detail::SolveRowGeneric;
using engine::physics_detail::SolveRowLowerLimit;

// A row with bounds of -kInf and kInf is never clamped. Used as a row's rhs, it asks for an
// endless impulse, so in the generic step only the upper bound decides the result.
constexpr float kInf = std::numeric_limits<float>::infinity();


// What a row step changes: both bodies' velocity deltas, the row's impulse, the residual.
bool SameOutcome(const btSolverBody& a1, const btSolverBody& b1, const btSolverConstraint& r1, float res1,
                 const btSolverBody& a2, const btSolverBody& b2, const btSolverConstraint& r2, float res2) {
    // SameBits compares memory, so it is stricter than == in one way and looser in another: +0 and
    // -0 differ, while two NaNs with the same bits agree. The second matters for rows whose
    // numbers run off to infinity in the lower-limit step.
    return SameBits(a1.m_deltaLinearVelocity, a2.m_deltaLinearVelocity) &&
           SameBits(a1.m_deltaAngularVelocity, a2.m_deltaAngularVelocity) &&
           SameBits(b1.m_deltaLinearVelocity, b2.m_deltaLinearVelocity) &&
           SameBits(b1.m_deltaAngularVelocity, b2.m_deltaAngularVelocity) &&
           SameBits(float(r1.m_appliedImpulse), float(r2.m_appliedImpulse)) && SameBits(res1, res2);
}

// One side of a row before the step. When fixed is set, MakeBody ignores invMass and uses zero,
// but still copies the factors and the deltas.
struct BodyCase {
    bool fixed;  // Bullet's fixed body: no original body, zero inverse mass
    btVector3 invMass, linearFactor, angularFactor, deltaLinear, deltaAngular;
};

// Field order matters here: kRows fills this struct by position, so a field added or moved must be
// matched in every line of that table.
struct RowCase {
    const char* name;
    BodyCase a, b;
    btVector3 normal1, cross1, normal2, cross2, angular1, angular2;
    float rhs, cfm, jacDiagInv, applied, lower, upper;
};

// GoogleTest finds this by argument-dependent lookup and names the parameter with it; otherwise it
// would dump the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the solver's view of a body straight from the case, without a world. Only the fields that
// a row step needs are filled in.
btSolverBody MakeBody(const BodyCase& c, btRigidBody* original) {
    btSolverBody body;
    // Bullet's type leaves members unset on construction. Zeroing the bytes first gives the
    // members not assigned below a fixed value, so no result hangs on leftover stack contents.
    std::memset(static_cast<void*>(&body), 0, sizeof body);
    // Bullet's scalar step applies an impulse only to a body whose original body is non-null, so
    // null is what keeps a fixed body's deltas unchanged.
    body.m_originalBody = c.fixed ? nullptr : original;
    body.m_invMass = c.fixed ? btVector3(0, 0, 0) : c.invMass;
    body.m_linearFactor = c.linearFactor;
    body.m_angularFactor = c.angularFactor;
    body.m_deltaLinearVelocity = c.deltaLinear;
    body.m_deltaAngularVelocity = c.deltaAngular;
    return body;
}

// Both solvers get a row from this function, with everything outside the listed fields zeroed, so
// the two start out alike.
btSolverConstraint MakeRow(const RowCase& c) {
    btSolverConstraint row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    row.m_contactNormal1 = c.normal1;
    row.m_relpos1CrossNormal = c.cross1;
    row.m_contactNormal2 = c.normal2;
    row.m_relpos2CrossNormal = c.cross2;
    row.m_angularComponentA = c.angular1;
    row.m_angularComponentB = c.angular2;
    row.m_rhs = c.rhs;
    row.m_cfm = c.cfm;
    row.m_jacDiagABInv = c.jacDiagInv;
    row.m_appliedImpulse = c.applied;
    row.m_lowerLimit = c.lower;
    row.m_upperLimit = c.upper;
    return row;
}

// clang-format off
const BodyCase kMoving{false, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 1, 1}, {0.31f, -1.7f, 0.013f}, {2.9f, -0.41f, 7.3f}};
const BodyCase kHeavy{false, {0.0833f, 0.0833f, 0.0833f}, {1, 1, 1}, {1, 1, 1}, {-0.02f, 0.4f, 1.1f}, {0.7f, 3.3f, -0.9f}};
const BodyCase kFixed{true, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
const BodyCase kFactors{false, {1.3f, 1.3f, 1.3f}, {0.79f, 0.31f, 1}, {0.47f, 0.87f, 0.13f}, {0.6f, 0.1f, -0.3f}, {-1.2f, 0.05f, 0.8f}};
// The factors differ on each axis, so a step that mixed up two lanes or used a linear factor for
// an angular one would give different numbers.
const BodyCase kOddFactors{false, {0.093f, 0.093f, 0.093f}, {0.83f, 0.41f, 0.67f}, {0.29f, 0.73f, 0.57f}, {1.9f, -0.6f, 0.45f}, {-0.35f, 2.6f, 0.15f}};
const BodyCase kAtRest{false, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}};

const btVector3 kN{0.267f, 0.534f, 0.802f};
const btVector3 kR1{0.11f, -0.73f, 0.29f};
const btVector3 kR2{-0.37f, 0.19f, 0.61f};
const btVector3 kZero{0, 0, 0};

// Each row aims at one path of the step. In "clamped at the lower bound" the rhs of -40 and the
// bodies' deltas give a change near -40.2; added to the applied 0.4 that is about -39.8, below
// -0.5, so the impulse becomes -0.5 and the change actually applied is -0.9. The upper-bound row
// mirrors this with +40.
const RowCase kRows[] = {
    // name, a, b, n1, r1, n2, r2, angular A, angular B, rhs, cfm, 1/jac, applied, lower, upper
    {"unbounded joint row", kMoving, kHeavy, kN, kR1, -kN, -kR2, {0.9f, -2.1f, 1.3f}, {-0.2f, 0.45f, 0.7f}, 1.7f, 0, 0.173f, 0.4f, -kInf, kInf},
    {"angular drive row, soft", kMoving, kHeavy, kZero, kR1, kZero, -kR1, {1.9f, 0.3f, -0.6f}, {-0.1f, -0.05f, 0.3f}, 0.8f, 0.33f, 0.29f, 2.2f, -kInf, kInf},
    {"clamped at the lower bound", kMoving, kHeavy, kN, kR1, -kN, -kR2, {0.9f, -2.1f, 1.3f}, {-0.2f, 0.45f, 0.7f}, -40, 0, 0.173f, 0.4f, -0.5f, 0.5f},
    {"clamped at the upper bound", kMoving, kHeavy, kN, kR1, -kN, -kR2, {0.9f, -2.1f, 1.3f}, {-0.2f, 0.45f, 0.7f}, 40, 0, 0.173f, -0.1f, -0.5f, 0.5f},
    {"fixed impulse row (infinite target)", kMoving, kHeavy, kZero, kR1, kZero, -kR1, {1.9f, 0.3f, -0.6f}, {-0.1f, -0.05f, 0.3f}, kInf, 0, 0.29f, 0, 0, 0.03f},
    {"against the world", kMoving, kFixed, kN, kR1, -kN, kZero, {0.9f, -2.1f, 1.3f}, kZero, 3.1f, 0, 0.41f, 0.2f, -kInf, kInf},
    {"world on side A", kFixed, kHeavy, kN, kZero, -kN, kR2, kZero, {-0.2f, 0.45f, 0.7f}, -2.3f, 0.1f, 0.41f, 0.2f, -kInf, kInf},
    {"linear and angular factors", kFactors, kMoving, kN, kR1, -kN, -kR2, {0.9f, -2.1f, 1.3f}, {-0.2f, 0.45f, 0.7f}, 0.6f, 0, 0.2f, 0, -kInf, kInf},
    {"factors on both sides", kOddFactors, kFactors, kR1, kN, kR2, -kN, {-1.3f, 0.8f, 2.7f}, {0.55f, -1.9f, 0.35f}, -1.4f, 0.05f, 0.37f, 0.3f, -kInf, kInf},
    {"factors, clamped", kOddFactors, kFactors, kN, kR2, -kN, kR1, {0.45f, 1.15f, -0.85f}, {-2.2f, 0.65f, 1.05f}, 9.5f, 0, 0.61f, 0.3f, -0.4f, 0.8f},
    {"nothing to do", kAtRest, kFixed, kN, kR1, -kN, kZero, {0.9f, -2.1f, 1.3f}, kZero, 0, 0, 0.5f, 0, -kInf, kInf},
    {"friction row with zero bounds", kMoving, kHeavy, kN, kR1, -kN, -kR2, {0.9f, -2.1f, 1.3f}, {-0.2f, 0.45f, 0.7f}, 2.5f, 0, 0.173f, 0, 0, 0},
};
// clang-format on

class RowStepTest : public testing::TestWithParam<RowCase> {
protected:
    // Declared before original_, which holds a pointer to it, so the shape is built first and
    // destroyed last.
    btSphereShape sphere_{0.2f};
    // Only the address of this body is handed to MakeBody. The inverse mass in the step comes from
    // the case, not from the mass given here.
    btRigidBody original_{1, nullptr, &sphere_};
};

// Runs each table row through both kinds of step, ours and Bullet's side by side on separate
// copies, and compares after every sweep.
TEST_P(RowStepTest, GenericAndLowerLimitStepsMatchBulletsScalarSteps) {
    const RowCase& c = GetParam();
    struct Step {
        btSingleConstraintRowSolver ours, bullets;
    };
    btSequentialImpulseConstraintSolver bullet;
    // Each row goes through both steps, whatever its bounds. The lower-limit step has no upper
    // clamp, so the infinite-target row, held to 0.03 by the generic step, runs to infinity here
    // and still has to match.
    Step steps[] = {{&SolveRowGeneric, bullet.getScalarConstraintRowSolverGeneric()},
                    {&SolveRowLowerLimit, bullet.getScalarConstraintRowSolverLowerLimit()}};
    for (const Step& s : steps) {
        btSolverBody a1 = MakeBody(c.a, &original_), b1 = MakeBody(c.b, &original_);
        // Copied from the first pair rather than built again, so both runs start from the same
        // bodies. From here on the pairs are never mixed.
        btSolverBody a2 = a1, b2 = b1;
        btSolverConstraint r1 = MakeRow(c), r2 = MakeRow(c);
        // Three sweeps, so a row also starts from what the step before left.
        for (int sweep = 0; sweep < 3; ++sweep) {
            float ours = s.ours(a1, b1, r1);
            float bullets = s.bullets(a2, b2, r2);
            // Stops at the first difference, since later sweeps would start from states that
            // already disagree and say nothing new.
            ASSERT_TRUE(SameOutcome(a1, b1, r1, ours, a2, b2, r2, bullets))
                << c.name << (s.ours == &SolveRowGeneric ? ", generic" : ", lower limit") << ", sweep "
                << sweep << ": impulse " << float(r1.m_appliedImpulse) << " against "
                << float(r2.m_appliedImpulse);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RowStepTest, testing::ValuesIn(kRows));

// Bullet's plain solver, with row steps that run Bullet's scalar step on the real rows and ours
// on copies of them, and note every row where the two part.
class CheckingSolver : public btSequentialImpulseConstraintSolver {
public:
    // Counters are static because Check must be a plain function that Bullet can call through a
    // pointer, with no solver object to count in. They outlive each solver, so a test has to zero
    // them first.
    static inline long rows = 0, mismatches = 0;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override {
        // Bullet's setup has to run first: it chooses its own row functions when the solver mode
        // differs from the one it remembers, which would replace functions installed earlier.
        btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
        setConstraintRowSolverGeneric(&Check<&SolveRowGeneric, true>);
        setConstraintRowSolverLowerLimit(&Check<&SolveRowLowerLimit, false>);
        return r;
    }

private:
    // The step under test is a template argument, so each instantiation has exactly the signature
    // of btSingleConstraintRowSolver and can be installed as a row function.
    template <btSingleConstraintRowSolver kOurs, bool kGeneric>
    static btScalar Check(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
        // The copies must be taken before the reference step runs. That step changes both bodies
        // and also the row: its applied impulse is mutable, so it is written even through a const
        // reference.
        btSolverBody ourA = a, ourB = b;
        btSolverConstraint ourRow = row;
        // The getters for Bullet's scalar steps are members of the solver, and a static function
        // has none at hand, so it makes one just to ask.
        btSequentialImpulseConstraintSolver plain;
        btSingleConstraintRowSolver bullets = kGeneric ? plain.getScalarConstraintRowSolverGeneric()
                                                       : plain.getScalarConstraintRowSolverLowerLimit();
        float ours = kOurs(ourA, ourB, ourRow);
        // Bullet's step works on the real bodies and row, and its residual is returned, so the
        // simulation goes on from Bullet's numbers. A mismatch is counted at its own row and
        // cannot spill over into later ones.
        float reference = bullets(a, b, row);
        ++rows;
        if (!SameOutcome(ourA, ourB, ourRow, ours, a, b, row, reference)) ++mismatches;
        return reference;
    }
};

// Covers rows as a real fight produces them, with joints and contacts, where the hand-written
// table covers chosen cases.
TEST(RowSolverTest, EveryRowOfABrawlMatchesBulletsScalarStep) {
    CheckingSolver checking;
    PhysicsWorld world;
    // The world gets only a pointer. The solver is declared before the world, so it is still alive
    // while the world is being destroyed.
    world.NativeWorld()->setConstraintSolver(&checking);
    CheckingSolver::rows = CheckingSolver::mismatches = 0;
    Brawl(world, 90);
    // Guards against a hollow pass: with no rows checked there would be no mismatches either.
    EXPECT_GT(CheckingSolver::rows, 10000);
    EXPECT_EQ(CheckingSolver::mismatches, 0) << "of " << CheckingSolver::rows << " rows";
}

TEST(RowSolverTest, ABrawlEndsBitForBitAsWithBulletsPlainSolver) {
    // Without this check the test could compare Bullet's solver with itself and pass, should the
    // world stop using RowSolver by default.
    ASSERT_NE(dynamic_cast<RowSolver*>(PhysicsWorld().NativeWorld()->getConstraintSolver()), nullptr);
    btSequentialImpulseConstraintSolver plain;
    PhysicsWorld bullets;
    // This world is the reference. It runs once, and its final states are compared with those of
    // every sweep mode below.
    bullets.NativeWorld()->setConstraintSolver(&plain);
    Brawl(bullets, 120);
    std::vector<BodyState> b = States(*bullets.NativeWorld());
    for (bool paired : SweepModesHere()) {
        PhysicsWorld ours;
        PairSweeps(ours, paired);
        Boxer flung = Brawl(ours, 120);
        std::vector<BodyState> a = States(*ours.NativeWorld());
        // The loop below indexes both lists with one counter, so a difference in length has to
        // stop the test here.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(SameBits(a[i], b[i])) << "body " << i << ", paired " << paired;
        // The flung boxer did fly: its torso is well on its way from where it stood.
        EXPECT_GT(ours.GetPosition(flung.bodies[Body]).z, -2.2f + 0.5f);
    }
}

}  // namespace
}  // namespace fftest
