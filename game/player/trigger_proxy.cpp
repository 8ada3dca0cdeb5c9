#include "game/player/trigger_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

REGISTER_COMPONENT(TriggerProxy);

void TriggerProxy::OnTriggerEnter(engine::Collider& other) {
    if (TriggerStay.Empty()) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    TriggerStay.Invoke(body ? &body->gameObject() : &other.gameObject());
}

}  // namespace game
