/*
 * Advances an angle or a phase by unscaled time on each Update and writes it to the element's
 * transform, replacing its local rotation or scale.
 */
#include "game/ui/ui_motion.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace game {

void UiSpin::Update() {
    angle_ = std::fmod(angle_ + degreesPerSecond * engine::Time::unscaledDeltaTime(), 360.0f);
    transform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, angle_));
}

void UiPulse::OnEnable() { phase_ = 0; }

void UiPulse::Update() {
    // Guards the division by period below.
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + engine::Time::unscaledDeltaTime(), period);
    // With the defaults, a phase of 0.3 out of 1.2 is a quarter turn, so the scale peaks at 1.05.
    float s = 1.0f + amplitude * std::sin(phase_ / period * 6.2831853f);
    transform().SetLocalScale(engine::Vec3(s, s, 1.0f));
}

REGISTER_COMPONENT(UiSpin).Field("degreesPerSecond", &UiSpin::degreesPerSecond);
REGISTER_COMPONENT(UiPulse).Field("amplitude", &UiPulse::amplitude).Field("period", &UiPulse::period);

}  // namespace game
