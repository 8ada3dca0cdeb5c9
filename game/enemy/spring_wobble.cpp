/*
 * Swings a node around the rotation stored in Awake: each update turns the parent's yaw change
 * into a roll push, then steps two damped springs.
 */
#include "game/enemy/spring_wobble.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace game {

REGISTER_COMPONENT(SpringWobble)
    .Field("stiffness", &SpringWobble::stiffness)
    .Field("damping", &SpringWobble::damping)
    .Field("turnGain", &SpringWobble::turnGain);

namespace {

float YawOf(const engine::Transform& t) {
    engine::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
}

// Brings a yaw difference into -180 to 180: going from 179 to -179 gives -358, which becomes 2
// instead of almost a full turn.
float WrapDegrees(float d) { return std::remainder(d, 360.0f); }

}  // namespace

void SpringWobble::Awake() { rest_ = transform().localRotation(); }

void SpringWobble::OnDisable() {
    pitch_ = pitchSpeed_ = roll_ = rollSpeed_ = 0;
    // Forgetting the yaw keeps a turn made while disabled from arriving as one big push on the
    // next update.
    hasYaw_ = false;
    transform().SetLocalRotation(rest_);
}

void SpringWobble::Update() {
    float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    if (engine::Transform* parent = transform().parent()) {
        float yaw = YawOf(*parent);
        // Turning leaves the decorations behind: a roll push that grows with the turn.
        if (hasYaw_) rollSpeed_ -= WrapDegrees(yaw - lastYaw_) * turnGain * stiffness * 0.1f;
        lastYaw_ = yaw;
        hasYaw_ = true;
    }
    // Semi-implicit Euler of a damped spring, per axis.
    pitchSpeed_ += (-stiffness * pitch_ - damping * pitchSpeed_) * dt;
    pitch_ += pitchSpeed_ * dt;
    rollSpeed_ += (-stiffness * roll_ - damping * rollSpeed_) * dt;
    roll_ += rollSpeed_ * dt;
    transform().SetLocalRotation(rest_ * engine::math::Euler(pitch_, 0, roll_));
}

}  // namespace game
