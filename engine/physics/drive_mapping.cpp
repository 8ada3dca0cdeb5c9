#include "engine/physics/drive_mapping.h"

#include <algorithm>
#include <cmath>

// Built with -ffp-contract=off (CMakeLists.txt): a prepared drive maps as the plain one on every
// target, and as on the desktop.

namespace engine {
namespace {

float Sanitized(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

float MaxImpulse(float maximumForce, float h) {
    if (std::isnan(maximumForce) || maximumForce < 0) return 0.0f;
    if (std::isinf(maximumForce)) return std::numeric_limits<float>::infinity();
    return maximumForce * h;
}

}  // namespace

PreparedDrive PrepareDrive(const JointDrive& drive, float h, const DriveMappingTuning& tuning) {
    PreparedDrive p;
    p.spring = Sanitized(drive.positionSpring);
    p.damper = Sanitized(drive.positionDamper);
    if (!(h > 0) || (p.spring == 0 && p.damper == 0)) return p;
    p.maxImpulse = MaxImpulse(drive.maximumForce, h);
    p.acts = p.maxImpulse != 0;
    p.h = h;
    p.hk = h * p.spring;
    p.twiceRatio = 2.0f * tuning.addedDampingRatio;
    p.maxImplicitCfm = tuning.maxImplicitCfm;
    return p;
}

DriveRow MapDrive(const PreparedDrive& drive, float inertia) {
    DriveRow row;
    if (!(inertia > 0) || !drive.acts) return row;
    row.maxImpulse = drive.maxImpulse;

    // Spring-damper as a soft constraint: erp = hk / (hk + c), cfm = 1 / (h (hk + c)) in
    // absolute terms; Bullet's joint rows take cfm relative to the row's effective mass.
    float c = drive.damper + drive.twiceRatio * std::sqrt(drive.spring * inertia);
    float a = drive.h * (drive.hk + c) / inertia;  // = ωh (ωh + 2ζ)
    row.stiffness = drive.spring;
    row.damping = c;
    row.erp = drive.hk / (drive.hk + c);
    row.cfm = 1.0f / a;
    row.kind = row.cfm <= drive.maxImplicitCfm ? DriveRow::Kind::Implicit : DriveRow::Kind::Impulse;
    return row;
}

DriveRow MapDrive(const JointDrive& drive, float inertia, float h, const DriveMappingTuning& tuning) {
    return MapDrive(PrepareDrive(drive, h, tuning), inertia);
}

float DriveImpulse(const DriveRow& row, float inertia, float h, float error, float velocity) {
    if (row.kind == DriveRow::Kind::None || !(inertia > 0) || !(h > 0)) return 0.0f;
    float impulse = h * (row.stiffness * error - row.damping * velocity);
    return std::clamp(impulse, -row.maxImpulse, row.maxImpulse);
}

}  // namespace engine
