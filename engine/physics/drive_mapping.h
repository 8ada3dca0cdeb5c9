// physics/drive_mapping: the one place where a joint drive's spring, damper and force cap
// become solver terms for one angular row. Depends on physics_types only; knows no Bullet.
#pragma once

#include "engine/physics/physics_types.h"

namespace engine {

// What one angular drive row asks of the solver in a step of length h.
struct DriveRow {
    enum class Kind {
        None,      // no spring and no damper: no row
        Implicit,  // a soft locked row: velocity target erp * error / h with relative cfm
        Impulse,   // a weak drive: the explicit spring-damper impulse from the current error
    };
    Kind kind = Kind::None;
    float erp = 0;         // share of the error removed per step (Implicit)
    float cfm = 0;         // constraint force mixing relative to the row's effective mass
    float stiffness = 0;   // N·m/rad actually used
    float damping = 0;     // N·m·s/rad actually used (the drive's damper plus the added floor)
    float maxImpulse = 0;  // N·m·s the row may apply per step (infinite for no cap)
};

struct DriveMappingTuning {
    // Damping ratio added on top of the drive's own damper. The design's drives have no damper
    // and an undamped implicit spring still rings for many steps after a push.
    float addedDampingRatio = 1.0f;
    // Bullet's Gauss-Seidel row diverges when its relative cfm exceeds 1; above this value the
    // row becomes a precomputed impulse instead.
    float maxImplicitCfm = 0.5f;
};

// Maps a drive onto one row about an axis whose effective inertia is `inertia` (kg·m²), for a
// step of h seconds. A non-positive inertia or step gives no row.
DriveRow MapDrive(const JointDrive& drive, float inertia, float h, const DriveMappingTuning& tuning = {});

// The part of MapDrive that depends on the drive and the step only, for a row whose inertia
// changes every step while its drive does not: MapDrive(PrepareDrive(d, h), I) is MapDrive(d, I, h)
// bit for bit.
struct PreparedDrive {
    bool acts = false;  // a spring or damper, a positive step and a non-zero force cap
    float h = 0;
    float spring = 0, damper = 0;
    float hk = 0;            // h · spring
    float twiceRatio = 0;    // 2 ζ
    float maxImpulse = 0;
    float maxImplicitCfm = 0;
};
PreparedDrive PrepareDrive(const JointDrive& drive, float h, const DriveMappingTuning& tuning = {});
DriveRow MapDrive(const PreparedDrive& drive, float inertia);

// The impulse an Impulse row applies in one step, given the error (rad) and relative velocity
// (rad/s) about the row's axis: h (k e - c v), within the force cap. Explicit, so its stiffness
// is exactly k whatever else loads the joint; stable because such rows have ωh(ωh + 2ζ) < 2.
float DriveImpulse(const DriveRow& row, float inertia, float h, float error, float velocity);

}  // namespace engine
