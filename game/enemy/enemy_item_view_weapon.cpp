// The enemy's side of its weapon holder: the holder's contacts and break, the model shown for its
// weapon type, and letting the weapon go at death.
#include "engine/core/log.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/enemy_item_view.h"
#include "game/enemy/weapon_proxy.h"

namespace game {

bool EnemyItemView::BindWeaponHolder() {
    engine::GameObject* go = ItemGO.get();
    weaponProxy = go ? go->GetComponent<WeaponProxy>() : nullptr;
    colliderProxy = weaponProxy ? weaponProxy->colliderProxy.get() : nullptr;
    ColliderProxy* holder = colliderProxy.get();
    if (!holder) {
        engine::Log::Error("ColliderProxy is null!");
        return false;
    }
    holder->ColliderStay.Add(this, [this](const engine::Collision& contact) { OnColliderStayEvent(contact); });
    holder->BreakWeapon.Add(this, [this] { OnBreakWeapon(); });
    return true;
}

void EnemyItemView::ShowWeaponModel(EnemyWeaponType type) {
    if (ColliderProxy* holder = colliderProxy.get()) holder->SetWeapon(type);
}

void EnemyItemView::LetGoOfWeapon() {
    if (WeaponProxy* mount = weaponProxy.get()) mount->ReleaseWeapon();
}

void EnemyItemView::BreakWeaponOff() {
    if (ColliderProxy* holder = colliderProxy.get()) holder->EnmeyDeath();
}

}  // namespace game
