#include "engine/physics/angular_drive_constraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/bullet_math.h"

namespace engine::physics_detail {
namespace {

// Bullet has no type for a user constraint; nothing of ours switches on it.
constexpr btTypedConstraintType kDriveType = MAX_CONSTRAINT_TYPE;

btVector3 Axis(const btQuaternion& frame, int i) {
    btVector3 unit(0, 0, 0);
    unit[i] = 1;
    return quatRotate(frame, unit);
}

}  // namespace

AngularDriveConstraint::AngularDriveConstraint(btRigidBody& a, btRigidBody& b)
    : btTypedConstraint(kDriveType, a, b) {}

btVector3 AngularDriveConstraint::ErrorVector() const {
    return ErrorVector(m_rbA.getCenterOfMassTransform().getRotation());
}

btVector3 AngularDriveConstraint::ErrorVector(const btQuaternion& qa) const {
    btQuaternion qb = m_rbB.getCenterOfMassTransform().getRotation();
    return RotationVector((qb * target_) * qa.inverse());
}

btScalar AngularDriveConstraint::ErrorAngle() const { return ErrorVector().length(); }

btScalar AngularDriveConstraint::InertiaAbout(const btVector3& axis) const {
    btScalar inv = axis.dot(m_rbA.getInvInertiaTensorWorld() * axis) +
                   axis.dot(m_rbB.getInvInertiaTensorWorld() * axis);
    return inv > btScalar(1e-12) ? 1 / inv : 0;
}

bool AngularDriveConstraint::Driven(int axis) const {
    const JointDrive& d = DriveOf(axis);
    return driven_[axis] && (d.positionSpring > 0 || d.positionDamper > 0);
}

int AngularDriveConstraint::RowCount() const {
    int rows = 0;
    for (int i = 0; i < 3; ++i) rows += Driven(i) ? 1 : 0;
    return rows;
}

void AngularDriveConstraint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = RowCount();
    info->nub = 0;
}

void AngularDriveConstraint::getInfo2(btConstraintInfo2* info) { WriteRows(info, OwnerSide::A); }

void AngularDriveConstraint::WriteRows(btConstraintInfo2* info, OwnerSide owner) const {
    btScalar h = 1 / info->fps;
    btQuaternion qa = m_rbA.getCenterOfMassTransform().getRotation();
    btVector3 error = ErrorVector(qa);
    btQuaternion frame = qa * frameInA_;
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        if (!Driven(i)) continue;
        btVector3 axis = Axis(frame, i);
        btScalar inertia = InertiaAbout(axis);
        DriveRow mapped = MapDrive(DriveOf(i), float(inertia), float(h));
        WriteRow(info, row++, axis, mapped, error.dot(axis), inertia, owner);
    }
}

void AngularDriveConstraint::WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, const DriveRow& drive,
                                      btScalar error, btScalar inertia, OwnerSide owner) const {
    int s = row * info->rowskip;
    btScalar* ownerAxis = owner == OwnerSide::A ? info->m_J1angularAxis : info->m_J2angularAxis;
    btScalar* otherAxis = owner == OwnerSide::A ? info->m_J2angularAxis : info->m_J1angularAxis;
    for (int k = 0; k < 3; ++k) {
        ownerAxis[s + k] = axis[k];
        otherAxis[s + k] = -axis[k];
    }
    if (drive.kind == DriveRow::Kind::Implicit) {
        info->m_constraintError[s] = info->fps * drive.erp * error;
        info->cfm[s] = drive.cfm;
        info->m_lowerLimit[s] = -drive.maxImpulse;
        info->m_upperLimit[s] = drive.maxImpulse;
        return;
    }
    // A fixed impulse: an unreachable velocity target with the impulse as both bounds' limit.
    btScalar velocity = axis.dot(m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity());
    btScalar impulse = DriveImpulse(drive, float(inertia), 1 / float(info->fps), float(error), float(velocity));
    info->m_constraintError[s] = impulse < 0 ? -SIMD_INFINITY : SIMD_INFINITY;
    info->cfm[s] = 0;
    info->m_lowerLimit[s] = impulse < 0 ? impulse : 0;
    info->m_upperLimit[s] = impulse < 0 ? 0 : impulse;
}

}  // namespace engine::physics_detail
