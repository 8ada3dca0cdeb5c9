// A hand's contact relay: reports every physics step in which the hand touches a body tagged
// "CanBeGrabbed" (this is how punches find what they hit).
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"

namespace engine {
struct Collision;
class FixedJoint;
}  // namespace engine

namespace game {

class APRController;

class HandContact : public engine::Component {
    FF_COMPONENT(HandContact)
public:
    void Update() override;
    void OnCollisionStay(const engine::Collision& collision) override;

    engine::Ref<APRController> APR_Player;
    bool Left = false;
    bool hasJoint = false;
    engine::Ref<engine::FixedJoint> grabJoint;  // input mode only; never created by the game
    Delegate<const engine::Collision&> ColliderStay;
};

// A foot's contact relay: ends the in-air phase when the foot lands on the ground.
class FeetContact : public engine::Component {
    FF_COMPONENT(FeetContact)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Ref<APRController> APR_Player;
};

// Knocks the character out on a hard enough impact and plays its impact sounds.
class ImpactContact : public engine::Component {
    FF_COMPONENT(ImpactContact)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Ref<APRController> APR_Player;
};

}  // namespace game
