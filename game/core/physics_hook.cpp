/*
 * Supplies a callable that advances physics first and notifies pose interpolation only afterwards.
 */
#include "game/core/physics_hook.h"

#include "engine/physics/physics.h"
#include "engine/physics/pose_interpolation.h"

namespace game {

std::function<void()> PhysicsStep() {
    return [] {
        engine::Physics::Step();
        engine::PoseInterpolation::AfterStep();
    };
}

}  // namespace game
