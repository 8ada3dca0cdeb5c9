// A small secondary motion of the cannon's decorations: the node sways on a damped spring when
// its parent turns and rocks back when Kick is called (a shot). Switched off, it stands still in
// its rest pose. Main thread only; game time.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class SpringWobble : public engine::Component {
    FF_COMPONENT(SpringWobble)
public:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    // A push of the pitch by degrees per second (a shot's recoil).
    void Kick(float degreesPerSecond) { pitchSpeed_ += degreesPerSecond; }

    float stiffness = 90;   // 1/s²: how fast it swings back
    float damping = 7;      // 1/s
    float turnGain = 0.6f;  // degrees of roll pushed per degree the parent turns

    float Pitch() const { return pitch_; }
    float Roll() const { return roll_; }

private:
    engine::Quat rest_ = engine::math::Identity();
    float lastYaw_ = 0;
    bool hasYaw_ = false;
    float pitch_ = 0, pitchSpeed_ = 0, roll_ = 0, rollSpeed_ = 0;
};

}  // namespace game
