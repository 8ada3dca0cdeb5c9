// Contact and trigger relays: ColliderCheck reports every collision that begins (bullets), and
// TriggerWeapon, the fighter's pick-up sensor, reports loose weapons entering its volume.
// Main thread only; the reported pointers are valid for the call only.
#pragma once

#include "engine/scene/component.h"
#include "game/core/delegate.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class ColliderCheck : public engine::Component {
    FF_COMPONENT(ColliderCheck)
public:
    void OnCollisionEnter(const engine::Collision& collision) override { colliderEvent.Invoke(collision); }

    Delegate<const engine::Collision&> colliderEvent;
};

class TriggerWeapon : public engine::Component {
    FF_COMPONENT(TriggerWeapon)
public:
    static constexpr const char* DROP_LAYER = "DropWeapon";

    // The sensor's triggers pair with loose weapons only, not with the fighter's own parts.
    void Awake() override;
    // Only colliders on "DropWeapon" are reported, with their own object (the weapon model).
    void OnTriggerEnter(engine::Collider& other) override;

    Delegate<engine::GameObject*> TriggerEnter;
};

}  // namespace game
