/*
 * Looks up the body once in Awake, then corrects its rotation from its velocity in each physics
 * step.
 */
#include "game/projectile/fly_point_first.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace game {

REGISTER_COMPONENT(FlyPointFirst);

void FlyPointFirst::Awake() { rb_ = gameObject().GetComponent<engine::Rigidbody>(); }

void FlyPointFirst::FixedUpdate() {
    engine::Rigidbody* rb = rb_.get();
    if (!rb || rb->isKinematic()) return;
    engine::Vec3 v = rb->velocity();
    float speed = engine::math::Magnitude(v);
    // Also keeps the division below away from zero. A velocity of (3, 0, 4) has speed 5 and looks
    // along (0.6, 0, 0.8).
    if (speed < MIN_SPEED) return;
    rb->MoveRotation(engine::math::LookRotation(v / speed, engine::math::kUp));
    // Leftover spin would turn the body off its path again.
    rb->SetAngularVelocity(engine::Vec3(0));
}

}  // namespace game
