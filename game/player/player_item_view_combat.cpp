// The ranged side of a character view as far as the movement and health code calls it; the
// bullets' work fills the empty ones.
#include "game/player/player_item_view.h"

#include "game/player/ragdoll/apr_controller.h"

namespace game {

// The right arm is held out ahead to aim a held weapon.
void PlayerItemView::PutWeaponNotDown() {
    if (APRController* c = controller.get()) c->PunchNotDown(PunchType::Right, false);
}

// The aiming arm comes down.
void PlayerItemView::PutWeaponDown() {
    if (APRController* c = controller.get()) c->PunchDown(PunchType::Right);
}

bool PlayerItemView::IsRangeATK() const {
    return weaponType == EnemyWeaponType::Gun || weaponType == EnemyWeaponType::CrossBow;
}

BulletType PlayerItemView::GetBulletType() const {
    switch (weaponType) {
        case EnemyWeaponType::Gun: return BulletType::Gun;
        case EnemyWeaponType::CrossBow: return BulletType::Arrow;
        case EnemyWeaponType::Cannon: return BulletType::Cannon;
        default: return BulletType::None;
    }
}

}  // namespace game
