// Idle motion for interface decoration, in real time so it keeps moving during slow motion:
// UiSpin turns an element, UiPulse breathes its scale. Looks only; nothing reads them.
#pragma once

#include "engine/scene/component.h"

namespace game {

class UiSpin : public engine::Component {
    FF_COMPONENT(UiSpin)
public:
    void Update() override;

    float degreesPerSecond = 30.0f;  // positive turns counter-clockwise on screen

private:
    float angle_ = 0;  // degrees about the element's z axis
};

class UiPulse : public engine::Component {
    FF_COMPONENT(UiPulse)
public:
    void OnEnable() override;
    void Update() override;

    float amplitude = 0.05f;  // scale swing around 1
    float period = 1.2f;      // real seconds per breath

private:
    float phase_ = 0;  // real seconds since enabled
};

}  // namespace game
