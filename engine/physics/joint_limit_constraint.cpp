#include "engine/physics/joint_limit_constraint.h"

namespace engine::physics_detail {
namespace {

// A limit row acts once the approach speed exceeds erp · distance / h (erp 0.2), so it is
// idle while the joint is farther than 5 steps' travel from it; a little more for safety.
constexpr btScalar kStepsOfTravel = 6;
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

}  // namespace engine::physics_detail
