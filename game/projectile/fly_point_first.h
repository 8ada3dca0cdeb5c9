// Keeps an arrow pointing along its flight: every physics step a free, moving body is turned to
// look along its velocity, so it flies and falls point first. Kinematic or resting bodies keep
// their rotation (a homing arrow is aimed by its tween).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
}

namespace game {

class FlyPointFirst : public engine::Component {
    FF_COMPONENT(FlyPointFirst)
public:
    static constexpr float MIN_SPEED = 0.5f;  // m/s; slower than this it keeps its rotation

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> rb_;
};

}  // namespace game
