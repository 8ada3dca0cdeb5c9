/*
 * Relays touches from the weapon's parts to one delegate on the boss. A part's BossCollider fires
 * for objects tagged GRAB_TAG, and the callback added in Awake passes the object to the proxy's
 * own playerEnter.
 */
#include "game/enemy/boss_weapon_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"

namespace game {

REGISTER_COMPONENT(BossCollider);
REGISTER_COMPONENT(BossWeaponProxy).Field("weaponList", &BossWeaponProxy::weaponList);

void BossCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag(GRAB_TAG)) playerEnter.Invoke(collision.gameObject);
}

void BossWeaponProxy::Awake() {
    for (const auto& node : weaponList) {
        engine::GameObject* go = node.get();
        BossCollider* sensor = go ? go->GetComponent<BossCollider>() : nullptr;
        if (!sensor) continue;
        // The lambda holds a bare this, so OnDestroy must remove it, using the same this as key.
        sensor->playerEnter.Add(this, [this](engine::GameObject* obj) { OnPlayerEnter(obj); });
        sensors_.emplace_back(sensor);
    }
}

void BossWeaponProxy::OnDestroy() {
    for (const auto& ref : sensors_) {
        // A sensor whose reference is now empty needs no removal.
        if (BossCollider* sensor = ref.get()) sensor->playerEnter.Remove(this);
    }
    sensors_.clear();
}

}  // namespace game
