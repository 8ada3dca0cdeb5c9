// The attack side of a character view as far as the movement and health code calls it. The
// punches, weapons, bullets, skills and bonuses are the combat work's; until then those calls
// do nothing.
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

// The skill model's work fills this: a body entering a shown skill volume is hit.
void PlayerItemView::OnTriggerStaty(engine::GameObject*) {}

// The combat work fills this: the pre-battle bonus takes effect.
void PlayerItemView::SetBonusEffect(BonusType) {}

// The combat work fills these: the three drawn-shape skills.
void PlayerItemView::SkillCirecle() {}
void PlayerItemView::SkillTriangle() {}
void PlayerItemView::SkillTriangleDown() {}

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
