#include "engine/physics/joint_constraint.h"

#include "engine/physics/float_lanes.h"

// Built with -ffp-contract=off (CMakeLists.txt): every value here must round as Bullet's does.

namespace engine::physics_detail {
namespace {

// A limit row is idle while the joint is farther than one substep's travel from it; solve it
// from 6 substeps' travel on.
constexpr btScalar kStepsOfTravel = 6;
constexpr btScalar kMinMargin = 0.05f;  // rad

// Rows a 6-dof limit writes: two for a range, one for a lock, none when free.
int RowsOf(int currentLimit) { return currentLimit == 4 ? 2 : (currentLimit != 0 ? 1 : 0); }

// Bullet's testLimitValue of its linear limits, inline (Bullet's is a call into its library).
[[gnu::always_inline]] inline void TestLinearLimit(btTranslationalLimitMotor2& m, int axis, btScalar value) {
    btScalar lo = m.m_lowerLimit[axis], hi = m.m_upperLimit[axis];
    if (lo > hi) {
        m.m_currentLimitError[axis] = btScalar(0.f);
        m.m_currentLimit[axis] = 0;
    } else if (lo == hi) {
        m.m_currentLimitError[axis] = value - lo;
        m.m_currentLimit[axis] = 3;
    } else {
        m.m_currentLimitError[axis] = value - lo;
        m.m_currentLimitErrorHi[axis] = value - hi;
        m.m_currentLimit[axis] = 4;
    }
}

}  // namespace

JointConstraint::JointConstraint(btRigidBody& a, btRigidBody& b, btScalar substep)
    : btGeneric6DofSpring2Constraint(a, b, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ),
      substep_(substep) {}

void JointConstraint::SetAngularRange(int axis, btScalar lo, btScalar hi) {
    lo_[axis] = lo;
    hi_[axis] = hi;
    getRotationalLimitMotor(axis)->m_loLimit = lo;
    getRotationalLimitMotor(axis)->m_hiLimit = hi;
}

// Bullet's own count, with the idle limits left out; its motors and springs are never on here.
void JointConstraint::getInfo1(btConstraintInfo1* info) {
    CalculateTransforms();
    btScalar speed = (m_rbB.getAngularVelocity() - m_rbA.getAngularVelocity()).length();
    btScalar margin = kMinMargin + kStepsOfTravel * speed * substep_;
    info->m_numConstraintRows = 0;
    info->nub = 0;
    for (int i = 0; i < 3; ++i) info->m_numConstraintRows += RowsOf(m_linearLimits.m_currentLimit[i]);
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2& motor = m_angularLimits[i];
        bool ranged = lo_[i] < hi_[i];
        btScalar angle = getAngle(i);
        bool near = angle < lo_[i] + margin || angle > hi_[i] - margin;
        bool active = !ranged || near;
        motor.m_loLimit = active ? lo_[i] : 1;
        motor.m_hiLimit = active ? hi_[i] : -1;
        TestAngularLimit(i);
        info->m_numConstraintRows += RowsOf(motor.m_currentLimit);
        // Only an axis with a row reads its direction.
        if (motor.m_currentLimit != 0 || motor.m_enableMotor || motor.m_enableSpring)
            m_calculatedAxis[i].normalize();
    }
    driveRows_ = drive_ ? drive_->RowCount() : 0;
    info->m_numConstraintRows += driveRows_;
}

// Bullet's calculateTransforms for the rows and limit tests here, with the same float operations
// in the same order: the frames' product on four lanes, the inverse of A's frame once (Bullet
// takes it twice), only the relative rotation's elements the Euler angles read, and the angular
// axes left unnormalised until getInfo1 knows which ones get a row.
void JointConstraint::CalculateTransforms() {
    const btTransform& transA = m_rbA.getCenterOfMassTransform();
    const btTransform& transB = m_rbB.getCenterOfMassTransform();
    Multiply(transA.getBasis(), m_frameInA.getBasis(), m_calculatedTransformA.getBasis());
    m_calculatedTransformA.getOrigin() = transA(m_frameInA.getOrigin());
    Multiply(transB.getBasis(), m_frameInB.getBasis(), m_calculatedTransformB.getBasis());
    m_calculatedTransformB.getOrigin() = transB(m_frameInB.getOrigin());
    btMatrix3x3 inverseA = m_calculatedTransformA.getBasis().inverse();

    m_calculatedLinearDiff =
        inverseA * (m_calculatedTransformB.getOrigin() - m_calculatedTransformA.getOrigin());
    for (int i = 0; i < 3; ++i) {
        m_linearLimits.m_currentLinearDiff[i] = m_calculatedLinearDiff[i];
        TestLinearLimit(m_linearLimits, i, m_calculatedLinearDiff[i]);
    }
    CalculateAngles(inverseA);

    btScalar miA = getRigidBodyA().getInvMass();
    btScalar miB = getRigidBodyB().getInvMass();
    m_hasStaticBody = (miA < SIMD_EPSILON) || (miB < SIMD_EPSILON);
    btScalar miS = miA + miB;
    m_factA = miS > btScalar(0.f) ? miB / miS : btScalar(0.5f);
    m_factB = btScalar(1.0f) - m_factA;
}

// Bullet's x-y-z Euler angles of B's frame relative to A's and its axes for them.
void JointConstraint::CalculateAngles(const btMatrix3x3& inverseA) {
    const btMatrix3x3& basisB = m_calculatedTransformB.getBasis();
    Lanes b0 = Load(basisB[0]), b1 = Load(basisB[1]), b2 = Load(basisB[2]);
    Lanes r0 = ProductRow(inverseA, 0, b0, b1, b2);
    Lanes r1 = ProductRow(inverseA, 1, b0, b1, b2);
    Lanes r2 = ProductRow(inverseA, 2, b0, b1, b2);
    btVector3& xyz = m_calculatedAxisAngleDiff;
    btScalar fi = r2[0];
    if (fi < btScalar(1.0f) && fi > btScalar(-1.0f)) {
        xyz[0] = btAtan2(-r2[1], r2[2]);
        xyz[1] = btAsin(r2[0]);
        xyz[2] = btAtan2(-r1[0], r0[0]);
    } else if (fi < btScalar(1.0f)) {
        xyz[0] = -btAtan2(r0[1], r1[1]);
        xyz[1] = -SIMD_HALF_PI;
        xyz[2] = btScalar(0.0);
    } else {
        xyz[0] = btAtan2(r0[1], r1[1]);
        xyz[1] = SIMD_HALF_PI;
        xyz[2] = 0.0;
    }
    btVector3 axis0 = basisB.getColumn(0);
    btVector3 axis2 = m_calculatedTransformA.getBasis().getColumn(2);
    m_calculatedAxis[1] = axis2.cross(axis0);
    m_calculatedAxis[0] = m_calculatedAxis[1].cross(axis2);
    m_calculatedAxis[2] = axis0.cross(m_calculatedAxis[1]);
}

// Bullet's testAngularLimitMotor with its motor's testLimitValue.
inline void JointConstraint::TestAngularLimit(int axis) {
    btRotationalLimitMotor2& m = m_angularLimits[axis];
    btScalar angle = btAdjustAngleToLimits(m_calculatedAxisAngleDiff[axis], m.m_loLimit, m.m_hiLimit);
    m.m_currentPosition = angle;
    if (m.m_loLimit > m.m_hiLimit) {
        m.m_currentLimit = 0;
        m.m_currentLimitError = btScalar(0.f);
    } else if (m.m_loLimit == m.m_hiLimit) {
        m.m_currentLimitError = angle - m.m_loLimit;
        m.m_currentLimit = 3;
    } else {
        m.m_currentLimitError = angle - m.m_loLimit;
        m.m_currentLimitErrorHi = angle - m.m_hiLimit;
        m.m_currentLimit = 4;
    }
}

void JointConstraint::CalculateBulletTransforms() {
    calculateTransforms();
    for (int i = 0; i < 3; ++i) testAngularLimitMotor(i);
}

// The drive's rows first, then the limits and locks, so the hard rows have the last word in
// each of the solver's sweeps over the joint.
void JointConstraint::getInfo2(btConstraintInfo2* info) {
    btConstraintInfo2 limits = *info;
    int skip = driveRows_ * info->rowskip;
    for (btScalar** rows : {&limits.m_J1linearAxis, &limits.m_J1angularAxis, &limits.m_J2linearAxis,
                            &limits.m_J2angularAxis, &limits.m_constraintError, &limits.cfm,
                            &limits.m_lowerLimit, &limits.m_upperLimit}) {
        *rows += skip;
    }
    limits.cfm[0] = info->cfm[0];  // Bullet's default for rows that set none
    WriteLimitRows(&limits);
    if (driveRows_ > 0) drive_->WriteRows(info, AngularDriveConstraint::OwnerSide::B);
}

// What Bullet's 6-dof rows need besides its own limits: its motors, springs and per-axis
// parameters, none of which a joint here sets.
bool JointConstraint::UsesOnlyLimits() const {
    if (m_flags != 0) return false;
    for (int i = 0; i < 3; ++i) {
        if (m_angularLimits[i].m_enableMotor || m_angularLimits[i].m_enableSpring) return false;
        if (m_linearLimits.m_enableMotor[i] || m_linearLimits.m_enableSpring[i]) return false;
    }
    return true;
}

void JointConstraint::WriteLimitRows(btConstraintInfo2* info) {
    if (UsesOnlyLimits()) {
        WriteBulletRows(info);
    } else {
        btGeneric6DofSpring2Constraint::getInfo2(info);
    }
    // Bullet writes the angular limit rows first, x then y then z. Its range rows ask
    // for erp · distance / h while the joint is inside, which brakes a limb all the way to its
    // limit, and stop it dead once it would reach the limit within the substep. Inside the range
    // a row here lets the joint close the whole distance in the substep instead, so it moves
    // freely and stops at the limit; beyond it Bullet's erp pushes it back.
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        const btRotationalLimitMotor2& motor = m_angularLimits[i];
        if (motor.m_currentLimit == 4) {
            Speculate(info, row, motor.m_currentLimitError, motor.m_stopERP, true);
            Speculate(info, row + 1, motor.m_currentLimitErrorHi, motor.m_stopERP, false);
        }
        row += RowsOf(motor.m_currentLimit);
    }
}

// Bullet's own rows for a 6-dof joint of limits only (its getInfo2 with no motor, spring or
// per-axis parameter), written straight from the transforms and angles getInfo1 computed: the
// same values from the same float operations, without its per-axis copies and general row code.
// The error of an angular range row is left out: Speculate writes it.
void JointConstraint::WriteBulletRows(btConstraintInfo2* info) {
    int row = WriteBulletAngularRows(info, 0);
    WriteBulletLinearRows(info, row);
}

// Returns the row after the last one written.
int JointConstraint::WriteBulletAngularRows(btConstraintInfo2* info, int row) {
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2& motor = m_angularLimits[i];
        if (motor.m_currentLimit == 0) continue;
        motor.m_stopCFM = info->cfm[0];
        motor.m_stopERP = info->erp;
        motor.m_motorCFM = info->cfm[0];
        motor.m_motorERP = info->erp;
        const btVector3& axis = m_calculatedAxis[i];
        int rows = motor.m_currentLimit == 4 ? 2 : 1;
        for (int k = 0; k < rows; ++k, ++row) {
            int s = row * info->rowskip;
            for (int c = 0; c < 3; ++c) {
                info->m_J1angularAxis[s + c] = axis[c];
                info->m_J2angularAxis[s + c] = -axis[c];
            }
            info->cfm[s] = motor.m_stopCFM;
            if (rows == 1) {
                btScalar error = motor.m_currentLimitError;
                info->m_constraintError[s] = info->fps * motor.m_stopERP * error * btScalar(-1);
                info->m_lowerLimit[s] = -SIMD_INFINITY;
                info->m_upperLimit[s] = SIMD_INFINITY;
            } else {
                info->m_lowerLimit[s] = k == 0 ? 0 : -SIMD_INFINITY;
                info->m_upperLimit[s] = k == 0 ? SIMD_INFINITY : 0;
            }
        }
    }
    return row;
}

void JointConstraint::WriteBulletLinearRows(btConstraintInfo2* info, int row) {
    const btTransform& transA = m_rbA.getCenterOfMassTransform();
    const btTransform& transB = m_rbB.getCenterOfMassTransform();
    Lanes relA = Load(m_calculatedTransformA.getOrigin()) - Load(transA.getOrigin());
    Lanes relB = Load(m_calculatedTransformB.getOrigin()) - Load(transB.getOrigin());
    const btMatrix3x3& frameA = m_calculatedTransformA.getBasis();
    for (int i = 0; i < 3; ++i) {
        int limit = m_linearLimits.m_currentLimit[i];
        if (limit == 0) continue;
        btScalar erp = info->erp;
        btScalar cfm = info->cfm[0];
        btScalar bounce = m_linearLimits.m_bounce[i];
        btVector3 axis = frameA.getColumn(i);
        Lanes axisLanes = Load(axis), minusAxis = -axisLanes;
        Lanes crossA = Cross(relA, axisLanes);
        Lanes crossB = Cross(relB, axisLanes);
        if (m_hasStaticBody && !LinearRotationAllowed(i)) {
            crossA *= Splat(m_factA);
            crossB *= Splat(m_factB);
        }
        Lanes minusCrossB = -crossB;
        btScalar vel = 0;
        if (limit == 4) vel = m_rbA.getLinearVelocity().dot(axis) - m_rbB.getLinearVelocity().dot(axis);
        int rows = limit == 4 ? 2 : 1;
        for (int k = 0; k < rows; ++k, ++row) {
            int s = row * info->rowskip;
            Store3(info->m_J1linearAxis + s, axisLanes);
            Store3(info->m_J2linearAxis + s, minusAxis);
            Store3(info->m_J1angularAxis + s, crossA);
            Store3(info->m_J2angularAxis + s, minusCrossB);
            info->cfm[s] = cfm;
            if (rows == 1) {
                btScalar error = m_linearLimits.m_currentLimitError[i];
                info->m_constraintError[s] = info->fps * erp * error * btScalar(1);
                info->m_lowerLimit[s] = -SIMD_INFINITY;
                info->m_upperLimit[s] = SIMD_INFINITY;
                continue;
            }
            btScalar error = m_linearLimits.m_currentLimitError[i];
            if (k == 1) error = m_linearLimits.m_currentLimitErrorHi[i];
            btScalar& out = info->m_constraintError[s];
            out = info->fps * erp * error * btScalar(1);
            // Bullet's bounce: a row moving the joint away from its limit asks for no less.
            btScalar bounceError = -bounce * vel;
            if (k == 0 && out - vel * erp < 0 && bounceError < out) out = bounceError;
            if (k == 1 && out - vel * erp > 0 && bounceError > out) out = bounceError;
            info->m_lowerLimit[s] = k == 0 ? -SIMD_INFINITY : 0;
            info->m_upperLimit[s] = k == 0 ? 0 : SIMD_INFINITY;
        }
    }
}

// Bullet lets a linear row of a joint on a static body turn the joint's bodies unless both other
// angular axes are held at their limits.
bool JointConstraint::LinearRotationAllowed(int axis) const {
    auto violated = [this](int i) {
        const btRotationalLimitMotor2& m = m_angularLimits[i];
        constexpr double kThreshold = 1.0e-3;
        bool beyondLow = m.m_currentLimitError < -kThreshold;
        return m.m_currentLimit == 1 || m.m_currentLimit == 2 ||
               (m.m_currentLimit == 3 && (beyondLow || m.m_currentLimitError > kThreshold)) ||
               (m.m_currentLimit == 4 && (beyondLow || m.m_currentLimitErrorHi > kThreshold));
    };
    return !(violated((axis + 1) % 3) && violated((axis + 2) % 3));
}

void JointConstraint::Speculate(btConstraintInfo2* info, int row, btScalar error, btScalar erp, bool low) {
    bool inside = low ? error >= 0 : error <= 0;
    info->m_constraintError[row * info->rowskip] = -info->fps * error * (inside ? 1 : erp);
}

}  // namespace engine::physics_detail
