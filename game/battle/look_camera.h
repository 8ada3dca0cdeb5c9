// Turns its object to face the way the main camera looks (world-space labels, health bars).
#pragma once

#include "engine/scene/component.h"

namespace game {

class LookCamera : public engine::Component {
    FF_COMPONENT(LookCamera)
public:
    void Update() override;
};

}  // namespace game
