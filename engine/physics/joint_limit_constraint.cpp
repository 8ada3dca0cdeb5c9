#include "engine/physics/joint_limit_constraint.h"

namespace engine::physics_detail {
namespace {

// A limit row is idle while the joint is farther than one substep's travel from it; solve it
// from 6 substeps' travel on.
constexpr btScalar kStepsOfTravel = 6;

// Rows a 6-dof limit motor writes: two for a range, one for a lock, none when free.
int RowsOf(int currentLimit) { return currentLimit == 4 ? 2 : (currentLimit != 0 ? 1 : 0); }
constexpr btScalar kMinMargin = 0.05f;  // rad

}  // namespace

JointLimitConstraint::JointLimitConstraint(btRigidBody& a, btRigidBody& b, btScalar substep)
    : btGeneric6DofSpring2Constraint(a, b, btTransform::getIdentity(), btTransform::getIdentity(), RO_XYZ),
      substep_(substep) {}

void JointLimitConstraint::SetAngularRange(int axis, btScalar lo, btScalar hi) {
    lo_[axis] = lo;
    hi_[axis] = hi;
    getRotationalLimitMotor(axis)->m_loLimit = lo;
    getRotationalLimitMotor(axis)->m_hiLimit = hi;
}

void JointLimitConstraint::getInfo1(btConstraintInfo1* info) {
    calculateTransforms();
    btScalar speed = (m_rbB.getAngularVelocity() - m_rbA.getAngularVelocity()).length();
    btScalar margin = kMinMargin + kStepsOfTravel * speed * substep_;
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2* motor = getRotationalLimitMotor(i);
        bool ranged = lo_[i] < hi_[i];
        btScalar angle = getAngle(i);
        bool near = angle < lo_[i] + margin || angle > hi_[i] - margin;
        bool active = !ranged || near;
        motor->m_loLimit = active ? lo_[i] : 1;
        motor->m_hiLimit = active ? hi_[i] : -1;
    }
    btGeneric6DofSpring2Constraint::getInfo1(info);
}

void JointLimitConstraint::getInfo2(btConstraintInfo2* info) {
    btGeneric6DofSpring2Constraint::getInfo2(info);
    // Bullet writes the angular limit rows first, x then y then z. Its range rows ask
    // for erp · distance / h while the joint is inside, which brakes a limb all the way to its
    // limit, and stop it dead once it would reach the limit within the substep. Inside the range
    // a row here lets the joint close the whole distance in the substep instead, so it moves
    // freely and stops at the limit; beyond it Bullet's erp pushes it back.
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        btRotationalLimitMotor2* motor = getRotationalLimitMotor(i);
        if (motor->m_currentLimit == 4) {
            Speculate(info, row, motor->m_currentLimitError, motor->m_stopERP, true);
            Speculate(info, row + 1, motor->m_currentLimitErrorHi, motor->m_stopERP, false);
        }
        row += RowsOf(motor->m_currentLimit);
    }
}

void JointLimitConstraint::Speculate(btConstraintInfo2* info, int row, btScalar error, btScalar erp, bool low) {
    bool inside = low ? error >= 0 : error <= 0;
    info->m_constraintError[row * info->rowskip] = -info->fps * error * (inside ? 1 : erp);
}

}  // namespace engine::physics_detail
