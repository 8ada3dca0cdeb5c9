#include "engine/physics/joint_constraint.h"

namespace engine::physics_detail {
namespace {

// A limit row is idle while the joint is farther than one substep's travel from it; solve it
// from 6 substeps' travel on.
constexpr btScalar kStepsOfTravel = 6;
constexpr btScalar kMinMargin = 0.05f;  // rad

// Rows a 6-dof limit writes: two for a range, one for a lock, none when free.
int RowsOf(int currentLimit) { return currentLimit == 4 ? 2 : (currentLimit != 0 ? 1 : 0); }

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
    calculateTransforms();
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
        testAngularLimitMotor(i);
        info->m_numConstraintRows += RowsOf(motor.m_currentLimit);
    }
    driveRows_ = drive_ ? drive_->RowCount() : 0;
    info->m_numConstraintRows += driveRows_;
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

void JointConstraint::WriteLimitRows(btConstraintInfo2* info) {
    btGeneric6DofSpring2Constraint::getInfo2(info);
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

void JointConstraint::Speculate(btConstraintInfo2* info, int row, btScalar error, btScalar erp, bool low) {
    bool inside = low ? error >= 0 : error <= 0;
    info->m_constraintError[row * info->rowskip] = -info->fps * error * (inside ? 1 : erp);
}

}  // namespace engine::physics_detail
