#include "engine/physics/drive_mapping.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Sanitized(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

float MaxImpulse(float maximumForce, float h) {
    if (std::isnan(maximumForce) || maximumForce < 0) return 0.0f;
    if (std::isinf(maximumForce)) return std::numeric_limits<float>::infinity();
    return maximumForce * h;
}

}  // namespace

DriveRow MapDrive(const JointDrive& drive, float inertia, float h, const DriveMappingTuning& tuning) {
    DriveRow row;
    float k = Sanitized(drive.positionSpring);
    float damper = Sanitized(drive.positionDamper);
    if (!(inertia > 0) || !(h > 0) || (k == 0 && damper == 0)) return row;
    row.maxImpulse = MaxImpulse(drive.maximumForce, h);
    if (row.maxImpulse == 0) return row;

    // Spring-damper as a soft constraint: erp = hk / (hk + c), cfm = 1 / (h (hk + c)) in
    // absolute terms; Bullet's joint rows take cfm relative to the row's effective mass.
    float c = damper + 2.0f * tuning.addedDampingRatio * std::sqrt(k * inertia);
    float a = h * (h * k + c) / inertia;  // = ωh (ωh + 2ζ)
    row.stiffness = k;
    row.damping = c;
    row.erp = (h * k) / (h * k + c);
    row.cfm = 1.0f / a;
    row.kind = row.cfm <= tuning.maxImplicitCfm ? DriveRow::Kind::Implicit : DriveRow::Kind::Impulse;
    return row;
}

float DriveImpulse(const DriveRow& row, float inertia, float h, float error, float velocity) {
    if (row.kind == DriveRow::Kind::None || !(inertia > 0) || !(h > 0)) return 0.0f;
    float impulse = h * (row.stiffness * error - row.damping * velocity);
    return std::clamp(impulse, -row.maxImpulse, row.maxImpulse);
}

}  // namespace engine
