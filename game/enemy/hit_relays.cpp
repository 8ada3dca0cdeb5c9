/*
 * Narrows the sensor's triggers to one layer and passes on what enters them.
 */
#include "game/enemy/hit_relays.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace game {

REGISTER_COMPONENT(ColliderCheck);
REGISTER_COMPONENT(TriggerWeapon);

void TriggerWeapon::Awake() {
    int drop = engine::Layers::NameToLayer(DROP_LAYER);
    // A negative result cannot be used as a shift count, so the triggers keep their layers. Layer
    // 9, for example, gives the mask 512.
    if (drop < 0) return;
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) {
        if (c->isTrigger()) c->SetTriggerLayers(1u << drop);
    }
}

void TriggerWeapon::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != engine::Layers::NameToLayer(DROP_LAYER)) return;
    TriggerEnter.Invoke(&other.gameObject());
}

}  // namespace game
