// physics/angular_drive_constraint: up to three angular rows that pull body A toward a target
// rotation relative to body B, with the rows from drive_mapping. A constraint of its own for a
// joint with nothing else to hold; otherwise its rows go in with the joint's JointConstraint.
// Owned by the physics world; solver thread = main thread.
#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/physics/drive_mapping.h"

namespace engine::physics_detail {

ATTRIBUTE_ALIGNED16(class) AngularDriveConstraint : public btTypedConstraint {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // b is Bullet's fixed body when the joint holds A against the world.
    AngularDriveConstraint(btRigidBody& a, btRigidBody& b);

    // Target of B⁻¹·A in the bodies' centre-of-mass frames.
    void SetTargetRelative(const btQuaternion& target) { target_ = target.normalized(); }
    // The joint's axes in A's centre-of-mass frame: x is driven by the x drive, y and z by yz.
    void SetJointFrame(const btQuaternion& frameInA) { frameInA_ = frameInA.normalized(); }
    void SetDrives(const JointDrive& x, const JointDrive& yz);
    // What the game last set, read back by the benchmark that replays a battle's steps.
    const btQuaternion& TargetRelative() const { return target_; }
    const JointDrive& DriveX() const { return driveX_; }
    const JointDrive& DriveYZ() const { return driveYZ_; }
    // Axes that a locked limit already holds get no drive row.
    void SetAxisDriven(int axis, bool driven);

    // Angle in radians between A's rotation and the one the drive pulls toward.
    btScalar ErrorAngle() const;

    // Which of the constraint's bodies, as the solver sees it, is this drive's body A.
    enum class OwnerSide { A, B };
    int RowCount() const { return rowCount_; }
    // Writes RowCount() rows from the first row of info.
    void WriteRows(btConstraintInfo2* info, OwnerSide owner) const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    const JointDrive& DriveOf(int axis) const { return axis == 0 ? driveX_ : driveYZ_; }
    btVector3 ErrorVector() const;  // world rotation vector from A's rotation to the target
    btVector3 ErrorVector(const btQuaternion& rotationA) const;
    void CountRows();
    // The x and yz drives' terms for a substep of h, prepared again when h or a drive changes.
    const PreparedDrive* PreparedFor(btScalar h) const;
    void WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, const DriveRow& drive, btScalar error,
                  btScalar inertia, OwnerSide owner) const;

    btQuaternion target_ = btQuaternion::getIdentity();
    btQuaternion frameInA_ = btQuaternion::getIdentity();
    JointDrive driveX_, driveYZ_;
    bool driven_[3] = {true, true, true};
    bool drivenAxis_[3] = {false, false, false};  // driven_ and a spring or damper on the axis
    int rowCount_ = 0;
    mutable PreparedDrive prepared_[2];  // x, yz
    mutable btScalar preparedFor_ = -1;  // the substep they were prepared for; none is negative
};

}  // namespace engine::physics_detail
