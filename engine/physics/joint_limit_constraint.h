// physics/joint_limit_constraint: Bullet's 6-dof joint for a joint's locked and limited axes,
// solving an angular limit only while the joint is near it, as a stop the joint may reach within
// a substep. Owned by the physics world.
#pragma once

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine::physics_detail {

// Bullet's 6-dof joint gives every limited angular axis two rows in every step, though a limit
// can only act once the joint comes within a step's travel of it. Away from its limits an axis
// is left free, which halves the rows of a ragdoll's limbs and gives the same motion.
ATTRIBUTE_ALIGNED16(class) JointLimitConstraint : public btGeneric6DofSpring2Constraint {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    JointLimitConstraint(btRigidBody& a, btRigidBody& b, btScalar substep);

    // Radians; lo > hi leaves the axis free, lo == hi locks it.
    void SetAngularRange(int axis, btScalar lo, btScalar hi);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

private:
    // error: angle minus the limit, radians.
    static void Speculate(btConstraintInfo2* info, int row, btScalar error, btScalar erp, bool low);

    btScalar substep_;
    btScalar lo_[3] = {1, 1, 1};
    btScalar hi_[3] = {-1, -1, -1};
};

}  // namespace engine::physics_detail
