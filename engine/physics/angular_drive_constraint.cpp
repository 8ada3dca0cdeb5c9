#include "engine/physics/angular_drive_constraint.h"

#include <cstring>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/float_lanes.h"

// Built with -ffp-contract=off (CMakeLists.txt): the rows round as the scalar forms they replace.

namespace engine::physics_detail {
namespace {

// Bullet has no type for a user constraint; nothing of ours switches on it.
constexpr btTypedConstraintType kDriveType = MAX_CONSTRAINT_TYPE;

// The joint's three axes, lane i holding axis i's component.
struct DriveAxes {
    Lanes x, y, z;
    btVector3 operator[](int i) const { return btVector3(x[i], y[i], z[i]); }
};

// Bullet's quatRotate of each unit vector, the three in the lanes: frame · v, times frame⁻¹, with
// the same products and sums in the same order.
DriveAxes AxesOf(const btQuaternion& q) {
    const Lanes ux = {1, 0, 0, 0}, uy = {0, 1, 0, 0}, uz = {0, 0, 1, 0};
    Lanes qx = Splat(q.x()), qy = Splat(q.y()), qz = Splat(q.z()), qw = Splat(q.w());
    Lanes px = (qw * ux + qy * uz) - qz * uy;
    Lanes py = (qw * uy + qz * ux) - qx * uz;
    Lanes pz = (qw * uz + qx * uy) - qy * ux;
    Lanes pw = (-qx * ux - qy * uy) - qz * uz;
    Lanes ix = Splat(-q.x()), iy = Splat(-q.y()), iz = Splat(-q.z()), iw = qw;
    return {((pw * ix + px * iw) + py * iz) - pz * iy, ((pw * iy + py * iw) + pz * ix) - px * iz,
            ((pw * iz + pz * iw) + px * iy) - py * ix};
}

// aᵀ M a for each axis a, as Bullet forms a.dot(M * a).
Lanes AlongEach(const btMatrix3x3& m, const DriveAxes& a) {
    auto row = [&](int i) { return (Splat(m[i][0]) * a.x + Splat(m[i][1]) * a.y) + Splat(m[i][2]) * a.z; };
    return (a.x * row(0) + a.y * row(1)) + a.z * row(2);
}

}  // namespace

AngularDriveConstraint::AngularDriveConstraint(btRigidBody& a, btRigidBody& b)
    : btTypedConstraint(kDriveType, a, b) {
    CountRows();
}

void AngularDriveConstraint::SetDrives(const JointDrive& x, const JointDrive& yz) {
    driveX_ = x;
    driveYZ_ = yz;
    preparedFor_ = -1;
    CountRows();
}

void AngularDriveConstraint::SetAxisDriven(int axis, bool driven) {
    driven_[axis] = driven;
    CountRows();
}

void AngularDriveConstraint::CountRows() {
    rowCount_ = 0;
    for (int i = 0; i < 3; ++i) {
        const JointDrive& d = DriveOf(i);
        drivenAxis_[i] = driven_[i] && (d.positionSpring > 0 || d.positionDamper > 0);
        rowCount_ += drivenAxis_[i] ? 1 : 0;
    }
}

const PreparedDrive* AngularDriveConstraint::PreparedFor(btScalar h) const {
    if (std::memcmp(&h, &preparedFor_, sizeof h) != 0) {
        prepared_[0] = PrepareDrive(driveX_, float(h));
        prepared_[1] = PrepareDrive(driveYZ_, float(h));
        preparedFor_ = h;
    }
    return prepared_;
}

btVector3 AngularDriveConstraint::ErrorVector() const {
    return ErrorVector(m_rbA.getCenterOfMassTransform().getRotation());
}

btVector3 AngularDriveConstraint::ErrorVector(const btQuaternion& qa) const {
    btQuaternion qb = m_rbB.getCenterOfMassTransform().getRotation();
    return RotationVector((qb * target_) * qa.inverse());
}

btScalar AngularDriveConstraint::ErrorAngle() const { return ErrorVector().length(); }

void AngularDriveConstraint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = RowCount();
    info->nub = 0;
}

void AngularDriveConstraint::getInfo2(btConstraintInfo2* info) { WriteRows(info, OwnerSide::A); }

void AngularDriveConstraint::WriteRows(btConstraintInfo2* info, OwnerSide owner) const {
    btScalar h = 1 / info->fps;
    btQuaternion qa = m_rbA.getCenterOfMassTransform().getRotation();
    btVector3 error = ErrorVector(qa);
    DriveAxes axes = AxesOf(qa * frameInA_);
    // Each axis's effective inertia 1 / (aᵀ I_A⁻¹ a + aᵀ I_B⁻¹ a) and error along it.
    Lanes inverse =
        AlongEach(m_rbA.getInvInertiaTensorWorld(), axes) + AlongEach(m_rbB.getInvInertiaTensorWorld(), axes);
    Lanes along = (axes.x * Splat(error.x()) + axes.y * Splat(error.y())) + axes.z * Splat(error.z());
    const PreparedDrive* prepared = PreparedFor(h);
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        if (!drivenAxis_[i]) continue;
        btScalar inertia = inverse[i] > btScalar(1e-12) ? 1 / inverse[i] : 0;
        DriveRow mapped = MapDrive(prepared[i == 0 ? 0 : 1], float(inertia));
        WriteRow(info, row++, axes[i], mapped, along[i], inertia, owner);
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
