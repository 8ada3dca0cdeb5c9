// The drive's rows must be, bit for bit, what the plain scalar forms give: each axis Bullet's
// quatRotate of the joint frame, its effective inertia a.dot(I⁻¹ a) summed over both bodies, its
// error the rotation vector's dot product with it; also after its bodies, drives or substep
// changed since the terms it keeps were made.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/angular_drive_constraint.h"
#include "engine/physics/bullet_math.h"
#include "tests/engine/physics/same_bits.h"
#include "tests/engine/physics/solver_rows.h"

namespace fftest {
namespace {

using engine::DriveRow;
using engine::JointDrive;
using engine::MapDrive;
using engine::physics_detail::AngularDriveConstraint;
using engine::physics_detail::RotationVector;
using OwnerSide = AngularDriveConstraint::OwnerSide;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFps = 100;

// One solver row seen from the drive's first body: ownerAxis is that body's angular axis and
// otherAxis the second body's, whichever side of the solver each is on.
struct Row {
    btVector3 ownerAxis, otherAxis;
    float error, cfm, lower, upper;
};

using fftest::SameBits;
// An overload declared in this unnamed namespace hides those of the namespace around it, and
// argument lookup would not find them for btVector3 or float. The using declaration above keeps
// them in reach.
bool SameBits(const Row& a, const Row& b) {
    return SameBits(a.ownerAxis, b.ownerAxis) && SameBits(a.otherAxis, b.otherAxis) &&
           SameBits(a.error, b.error) && SameBits(a.cfm, b.cfm) && SameBits(a.lower, b.lower) &&
           SameBits(a.upper, b.upper);
}

struct BodyCase {
    float mass;  // 0: Bullet's fixed body
    btVector3 halfExtents;
    btVector3 rotationAxis;
    float angle;
    btVector3 angularVelocity;
};

// a and b are the drive's first and second body. x drives axis 0 of the frame, yz axes 1 and 2.
// owner says which side of the solver's row holds a, so it changes where the values are read, not
// what they should be.
struct DriveCase {
    const char* name;
    BodyCase a, b;
    btQuaternion target, frame;
    JointDrive x, yz;
    bool driven[3];
    OwnerSide owner;
};

// GoogleTest finds this by argument lookup and shows the name where it would otherwise dump the
// bytes of the parameter.
void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows as the drive wrote them before its axes went into lanes.
std::vector<Row> PlainRows(const btRigidBody& a, const btRigidBody& b, const DriveCase& c, float fps = kFps) {
    btQuaternion qa = a.getCenterOfMassTransform().getRotation();
    btQuaternion qb = b.getCenterOfMassTransform().getRotation();
    // The turn, in world space, that takes a from where it is to its target relative to b. It
    // vanishes when qa equals qb * target.
    btVector3 error = RotationVector((qb * c.target.normalized()) * qa.inverse());
    // The joint frame rides on a, so its axes turn with that body and not with b.
    btQuaternion frame = qa * c.frame.normalized();
    float h = 1 / fps;
    std::vector<Row> rows;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = i == 0 ? c.x : c.yz;
        // Skipped axes leave no gap, so a row's index is not its axis: with x off and axis 1 not
        // driven, axis 2 is row 0.
        if (!c.driven[i] || !(d.positionSpring > 0 || d.positionDamper > 0)) continue;
        btVector3 unit(0, 0, 0);
        unit[i] = 1;
        btVector3 axis = quatRotate(frame, unit);
        // The fixed body's inverse inertia is zero, so against the world only a's term counts.
        btScalar inv =
            axis.dot(a.getInvInertiaTensorWorld() * axis) + axis.dot(b.getInvInertiaTensorWorld() * axis);
        // For the 4 kg cube of side 0.2 against the world, inv is 37.5 and the inertia about
        // 0.0267. An axis that nothing can turn about gets 0 in place of a division by almost
        // zero.
        btScalar inertia = inv > btScalar(1e-12) ? 1 / inv : 0;
        DriveRow m = MapDrive(d, float(inertia), float(h));
        btScalar along = error.dot(axis);
        Row r{axis, -axis, 0, 0, 0, 0};
        if (m.kind == DriveRow::Kind::Implicit) {
            // The speed that makes up the erp share of the error in one substep: spring 500 on
            // inertia 0.0267 at h = 0.01 gives erp of about 0.41, so an error of 0.1 rad asks for
            // about 4.1 rad/s.
            r.error = fps * m.erp * along;
            r.cfm = m.cfm;
            r.lower = -m.maxImpulse;
            r.upper = m.maxImpulse;
        } else {
            // Positive when a turns toward a positive error relative to b, which lowers the
            // impulse.
            btScalar velocity = axis.dot(a.getAngularVelocity() - b.getAngularVelocity());
            btScalar impulse =
                engine::DriveImpulse(m, float(inertia), 1 / float(fps), float(along), float(velocity));
            // A target speed no body can reach pushes the row to its limit, so the solver applies
            // just the impulse computed here. An impulse of -0.03 gives the limits -0.03 and 0;
            // cfm stays 0 so that nothing softens the row.
            r.error = impulse < 0 ? -SIMD_INFINITY : SIMD_INFINITY;
            r.lower = impulse < 0 ? impulse : 0;
            r.upper = impulse < 0 ? 0 : impulse;
        }
        rows.push_back(r);
    }
    return rows;
}

// Runs the drive's own code into a solver buffer and reads it back in the form PlainRows gives.
// The buffer has room for one row even when the count is zero.
std::vector<Row> WrittenRows(const AngularDriveConstraint& drive, OwnerSide owner, float fps = kFps) {
    int count = drive.RowCount();
    Rows solver(std::max(count, 1));
    // Must be set before WriteRows, since error and impulse both depend on the substep's length.
    solver.info.fps = fps;
    drive.WriteRows(&solver.info, owner);
    std::vector<Row> rows;
    for (int r = 0; r < count; ++r) {
        const btSolverConstraint& s = solver.rows[size_t(r)];
        bool a = owner == OwnerSide::A;
        // The two cross normals are the angular axes of the solver's bodies A and B. They are
        // swapped when the drive's first body is on side B, so both owners compare with the same
        // plain rows.
        rows.push_back({a ? s.m_relpos1CrossNormal : s.m_relpos2CrossNormal,
                        a ? s.m_relpos2CrossNormal : s.m_relpos1CrossNormal, s.m_rhs, s.m_cfm, s.m_lowerLimit,
                        s.m_upperLimit});
    }
    return rows;
}

// The rigid body keeps a plain pointer to its shape, so shape is declared first and destroyed
// last. An empty rb stands for the world.
struct Body {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btRigidBody> rb;
};

Body MakeBody(const BodyCase& c) {
    Body body;
    if (c.mass == 0) return body;
    body.shape = std::make_unique<btBoxShape>(c.halfExtents);
    btVector3 inertia;
    body.shape->calculateLocalInertia(c.mass, inertia);
    body.rb = std::make_unique<btRigidBody>(c.mass, nullptr, body.shape.get(), inertia);
    body.rb->setCenterOfMassTransform(
        btTransform(btQuaternion(c.rotationAxis.normalized(), c.angle), btVector3(0, 1, 0)));
    // The world inverse inertia depends on the rotation, so it has to follow the pose; PlainRows
    // reads it from the body.
    body.rb->updateInertiaTensor();
    body.rb->setAngularVelocity(c.angularVelocity);
    return body;
}

// The result refers into b or to Bullet's one shared fixed body, so b must outlive any constraint
// built on it.
btRigidBody& Rigid(Body& b) {
    return b.rb ? *b.rb : btTypedConstraint::getFixedBody();
}

// clang-format off
const BodyCase kForearm{0.9f, {0.05f, 0.14f, 0.05f}, {0.3f, -0.8f, 0.5f}, 1.1f, {2.5f, -0.7f, 4.1f}};
const BodyCase kTorso{18, {0.2f, 0.3f, 0.12f}, {-0.2f, 0.4f, 0.9f}, -2.6f, {-0.3f, 1.2f, 0.05f}};
const BodyCase kUpperArm{1.6f, {0.06f, 0.18f, 0.06f}, {0.7f, 0.1f, -0.3f}, 0.6f, {-1.1f, 0.3f, 2.2f}};
// With no rotation and no velocity, and the target kSame, the error is zero, so the signs of zeros
// are compared too.
const BodyCase kUpright{4, {0.1f, 0.1f, 0.1f}, {0, 1, 0}, 0, {0, 0, 0}};
const BodyCase kWorld{0, {}, {1, 0, 0}, 0, {}};
// Each drive is spring, damper and force cap.
const JointDrive kStiff{500, 0, kInf}, kLimp{25, 0, kInf}, kCapped{2000, 5, 40}, kDamperOnly{0, 12, kInf}, kOff{0, 0, kInf};
// kTilt and kFrame are slightly off unit length (kTilt's squared length is 0.9854), so the drive
// has to normalise them exactly as PlainRows does.
const btQuaternion kTilt(0.12f, -0.61f, 0.33f, 0.7f), kFrame(-0.4f, 0.15f, 0.8f, 0.42f), kSame(0, 0, 0, 1);
// Normalised, w is about 0.001, which puts this target just short of a half turn.
const btQuaternion kHalfTurn(0.9f, 0.3f, -0.1f, 0.001f);

// Between them the cases cover both owner sides, a moving and a fixed second body, and one row as
// well as three.
const DriveCase kCases[] = {
    {"stiff limb in the joint's own frame", kForearm, kTorso, kTilt, kFrame, kStiff, kStiff, {true, true, true}, OwnerSide::B},
    {"limp limb: impulse rows", kForearm, kTorso, kTilt, kFrame, kLimp, kLimp, {true, true, true}, OwnerSide::B},
    {"capped, damped, owner on side A", kTorso, kForearm, kHalfTurn, kFrame, kCapped, kDamperOnly, {true, true, true}, OwnerSide::A},
    {"root against the world", kTorso, kWorld, kTilt, kSame, kStiff, kLimp, {true, true, true}, OwnerSide::A},
    {"a locked axis and a drive without a spring", kForearm, kTorso, kTilt, kFrame, kOff, kStiff, {true, false, true}, OwnerSide::B},
    {"at its target, at rest", kUpright, kWorld, kSame, kSame, kStiff, kStiff, {true, true, true}, OwnerSide::B},
    {"only the middle axis", kTorso, kForearm, kHalfTurn, kTilt, kOff, kCapped, {false, true, false}, OwnerSide::A},
};
// clang-format on

class DriveRowsTest : public testing::TestWithParam<DriveCase> {};

TEST_P(DriveRowsTest, RowsAreThePlainScalarForms) {
    const DriveCase& c = GetParam();
    Body a = MakeBody(c.a), b = MakeBody(c.b);
    AngularDriveConstraint drive(Rigid(a), Rigid(b));
    drive.SetTargetRelative(c.target);
    drive.SetJointFrame(c.frame);
    drive.SetDrives(c.x, c.yz);
    for (int i = 0; i < 3; ++i) drive.SetAxisDriven(i, c.driven[i]);
    std::vector<Row> written = WrittenRows(drive, c.owner), plain = PlainRows(Rigid(a), Rigid(b), c);
    // The loop indexes both vectors by plain's size, so unequal counts must stop the test here. An
    // empty plain would let it pass with nothing compared.
    ASSERT_EQ(written.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    for (size_t r = 0; r < plain.size(); ++r) {
        EXPECT_TRUE(SameBits(written[r], plain[r]))
            << "row " << r << ": error " << written[r].error << " against " << plain[r].error << ", axis "
            << written[r].ownerAxis.x() << " " << written[r].ownerAxis.y() << " " << written[r].ownerAxis.z()
            << " against " << plain[r].ownerAxis.x() << " " << plain[r].ownerAxis.y() << " "
            << plain[r].ownerAxis.z();
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveRowsTest, testing::ValuesIn(kCases));

// A forearm driven against its upper arm, the upper arm against the torso. Each drive keeps its
// row count and its drives' terms from one substep to the next.
struct Arm {
    // The bodies come before the drives because the drives are built from references to them.
    // upper belongs to both joints, so a change to it must show in the rows of both.
    Body forearm = MakeBody(kForearm), upper = MakeBody(kUpperArm), torso = MakeBody(kTorso);
    DriveCase lower{"lower", kForearm, kUpperArm, kTilt, kFrame, kStiff, kLimp, {true, true, true}, OwnerSide::B};
    DriveCase shoulder{"shoulder", kUpperArm, kTorso, kHalfTurn, kTilt, kCapped, kStiff, {true, true, true}, OwnerSide::A};
    AngularDriveConstraint lowerDrive{*forearm.rb, *upper.rb}, shoulderDrive{*upper.rb, *torso.rb};
    float fps = kFps;

    Arm() {
        Apply(lowerDrive, lower);
        Apply(shoulderDrive, shoulder);
    }
    static void Apply(AngularDriveConstraint& drive, const DriveCase& c) {
        drive.SetTargetRelative(c.target);
        drive.SetJointFrame(c.frame);
        drive.SetDrives(c.x, c.yz);
        for (int i = 0; i < 3; ++i) drive.SetAxisDriven(i, c.driven[i]);
    }
    // Writes rows through the same two constraints on each call, so whatever they kept from the
    // last call is in play, while PlainRows starts afresh from the bodies and the cases.
    void ExpectPlainRows(const char* when) {
        for (auto [drive, c, a, b] : {std::tuple{&lowerDrive, &lower, &forearm, &upper},
                                      std::tuple{&shoulderDrive, &shoulder, &upper, &torso}}) {
            std::vector<Row> written = WrittenRows(*drive, c->owner, fps), plain = PlainRows(*a->rb, *b->rb, *c, fps);
            // A fatal failure leaves only this function: the remaining drive goes unchecked, but
            // the calling test carries on.
            ASSERT_EQ(written.size(), plain.size()) << c->name << ", " << when;
            for (size_t r = 0; r < plain.size(); ++r)
                EXPECT_TRUE(SameBits(written[r], plain[r]))
                    << c->name << ", " << when << ", row " << r << ": error " << written[r].error << " against "
                    << plain[r].error;
        }
    }
};

// A change to a drive must be made both in its DriveCase, which PlainRows reads, and in the
// constraint; otherwise the two sides describe different drives.
struct NextSubstep {
    const char* name;
    void (*change)(Arm&);
};

void PrintTo(const NextSubstep& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const NextSubstep kNextSubsteps[] = {
    {"the upper arm turned: new inertias, the same drives", [](Arm& arm) {
        btTransform t = arm.upper.rb->getCenterOfMassTransform();
        // Multiplying on the left turns the arm 0.3 rad about a world axis and leaves its position
        // alone.
        t.setBasis(btMatrix3x3(btQuaternion(btVector3(0.2f, 1, -0.4f).normalized(), 0.3f)) * t.getBasis());
        arm.upper.rb->setCenterOfMassTransform(t);
        arm.upper.rb->updateInertiaTensor();
    }},
    {"new drives", [](Arm& arm) {
        arm.lower.x = kLimp;
        arm.lower.yz = kCapped;
        arm.lowerDrive.SetDrives(arm.lower.x, arm.lower.yz);
    }},
    {"an axis let go", [](Arm& arm) {
        // Takes the shoulder from three rows to two, so a kept row count would show as a size
        // mismatch.
        arm.shoulder.driven[1] = false;
        arm.shoulderDrive.SetAxisDriven(1, false);
    }},
    {"a shorter substep", [](Arm& arm) { arm.fps = 120; }},
};
// clang-format on

class DriveRowsNextSubstepTest : public testing::TestWithParam<NextSubstep> {};

// The first check is also the set-up: it makes the drives write rows once, so that the second can
// catch any term left stale by the change.
TEST_P(DriveRowsNextSubstepTest, KeptTermsGiveThePlainRows) {
    Arm arm;
    arm.ExpectPlainRows("first substep");
    GetParam().change(arm);
    arm.ExpectPlainRows("next substep");
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveRowsNextSubstepTest, testing::ValuesIn(kNextSubsteps));

}  // namespace
}  // namespace fftest
