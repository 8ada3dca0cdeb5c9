#include "game/core/physics_hook.h"

#include "engine/physics/physics.h"

namespace game {

std::function<void()> PhysicsStep() {
    return [] { engine::Physics::Step(); };
}

}  // namespace game
