/*
 * Keeps the shield enemy harmless until isWeaponBreak is set: both arms are held out, and the
 * punch and contact paths return early.
 */
#include "game/enemy/enemy_shield_item_view.h"

#include "engine/core/time.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

void EnemyShieldItemView::SetWeapon(EnemyWeaponType type) {
    weaponType = type;
    PutWeaponNotDown();
    ShowWeaponModel(type);
}

void EnemyShieldItemView::PutWeaponNotDown() {
    if (APRController* c = controller.get()) {
        c->PunchNotDown(PunchType::Right, kShieldHeight);
        c->PunchNotDown(PunchType::Left, kShieldHeight);
    }
}

void EnemyShieldItemView::PutWeaponDown() {
    if (APRController* c = controller.get()) {
        c->PunchDown(PunchType::Right);
        c->PunchDown(PunchType::Left);
    }
}

void EnemyShieldItemView::TryPunch() {
    // Time spent with the shield in hand or outside ATK does not count towards the next punch.
    if (!PlayerStartedToPlay() || !isWeaponBreak || State != RoleState::ATK) return;
    atkTime += engine::Time::deltaTime();
    if (atkTime < totalAtkTime) return;
    atkTime = 0;
    if (APRController* c = controller.get()) c->Punch(PunchType::Right);
}

void EnemyShieldItemView::ColliderEvent(engine::GameObject* obj) {
    // Until the break, contacts are dropped before the base class sees them.
    if (!isWeaponBreak) return;
    EnemyItemView::ColliderEvent(obj);
}

}  // namespace game
