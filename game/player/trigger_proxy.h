// A trigger volume's relay: raises TriggerStay with the scene object of each body that enters
// the volume (once per entry, not while it stays). Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "game/core/delegate.h"

namespace game {

class TriggerProxy : public engine::Component {
    FF_COMPONENT(TriggerProxy)
public:
    void OnTriggerEnter(engine::Collider& other) override;

    // The entering body's object (the collider's own object when it has no body); valid for
    // the call only.
    Delegate<engine::GameObject*> TriggerStay;
};

}  // namespace game
