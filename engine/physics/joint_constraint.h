// physics/joint_constraint: one Bullet constraint per configurable joint: the drive's rows, the
// angular limits (solved only while the joint is near one, as a stop the joint may reach within
// a substep) and the locked linear axes, on Bullet's 6-dof joint. Owned by the physics world.
#pragma once

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/angular_drive_constraint.h"

namespace engine::physics_detail {

// Bullet's 6-dof joint gives every limited angular axis two rows in every step, though a limit
// can only act once the joint comes within a step's travel of it. Away from its limits an axis
// is left free, which halves the rows of a ragdoll's limbs and gives the same motion.
// The solver sets up every constraint on its own, so the drive's rows come in here too rather
// than as a second constraint on the same two bodies.
ATTRIBUTE_ALIGNED16(class) JointConstraint : public btGeneric6DofSpring2Constraint {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // a is the connected body (Bullet's fixed body for the world), b the joint's own body.
    JointConstraint(btRigidBody& a, btRigidBody& b, btScalar substep);

    // Radians; lo > hi leaves the axis free, lo == hi locks it.
    void SetAngularRange(int axis, btScalar lo, btScalar hi);
    // The drive whose rows this constraint solves (its owner must be b); null for none. The
    // drive itself stays out of the world. A breaking threshold caps and tests every row, so a
    // breakable joint keeps its drive apart.
    void SetDrive(AngularDriveConstraint* drive) { drive_ = drive; }
    AngularDriveConstraint* drive() const { return drive_; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;

    // Bullet's own limit rows (its getInfo2 for a joint of limits only, no motor, spring or
    // per-axis parameter) from what getInfo1 computed, but for the errors of the angular range
    // rows, which getInfo2 replaces.
    void WriteBulletRows(btConstraintInfo2* info);
    // Bullet's own transforms, angles and limit tests (its calculateTransforms and
    // testAngularLimitMotor) for the limits getInfo1 last chose, in place of what getInfo1
    // computed: the reference the joint's own computation is held to.
    void CalculateBulletTransforms();

private:
    void CalculateTransforms();
    void CalculateAngles(const btMatrix3x3& inverseA);
    [[gnu::always_inline]] void TestAngularLimit(int axis);
    void WriteLimitRows(btConstraintInfo2* info);
    int WriteBulletAngularRows(btConstraintInfo2* info, int row);
    void WriteBulletLinearRows(btConstraintInfo2* info, int row);
    bool UsesOnlyLimits() const;
    bool LinearRotationAllowed(int axis) const;
    // error: angle minus the limit, radians.
    static void Speculate(btConstraintInfo2* info, int row, btScalar error, btScalar erp, bool low);

    btScalar substep_;
    btScalar lo_[3] = {1, 1, 1};
    btScalar hi_[3] = {-1, -1, -1};
    AngularDriveConstraint* drive_ = nullptr;
    int driveRows_ = 0;
};

}  // namespace engine::physics_detail
