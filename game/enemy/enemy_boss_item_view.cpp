/*
 * Adapts the enemy's binding, attack, hit points and death to a boss whose hits come from
 * BossWeaponProxy. Init subscribes to the proxy's playerEnter and ClearData unsubscribes; each
 * report goes through ColliderEvent, the same hit path other enemies use. TryPunch keeps the swing
 * clock, and Death hands over to the inherited CoDeath routine.
 */
#include "game/enemy/enemy_boss_item_view.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/enemy/boss_weapon_proxy.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/ui/tool_mgr.h"

namespace game {

void EnemyBossItemView::Init(engine::GameObject* _itemGO) {
    EnemyItemView::Init(_itemGO);
    if (!_itemGO) return;
    bossWeaponProxy = _itemGO->GetComponent<BossWeaponProxy>();
    if (BossWeaponProxy* proxy = bossWeaponProxy.get()) {
        proxy->playerEnter.Add(this, [this](engine::GameObject* obj) { OnPlayerEnter(obj); });
    } else {
        engine::Log::Error("EnemyBossItemView: " + _itemGO->name() + " has no BossWeaponProxy");
    }
    // These follow the base Init because it writes some of the same fields; set earlier,
    // totalAtkTime would end up as 1 instead of 0.8.
    radius = kBossRadius;
    totalAtkTime = kBossAtkTime;
    Damage = 10;
    MoveSpeed = 1;
}

void EnemyBossItemView::SetData(engine::Transform* _spawnTR) {
    EnemyItemView::SetData(_spawnTR);
    SetBodyColor(ToolMgr::HexToColor(COLOR_BOSS_ALIVE));
}

void EnemyBossItemView::ClearData() {
    if (BossWeaponProxy* proxy = bossWeaponProxy.get()) proxy->playerEnter.Remove(this);
    EnemyItemView::ClearData();
}

void EnemyBossItemView::SetBlood(int _blood) {
    // With BloodMul at 8, a value of 100 becomes 800; any fraction is cut off.
    PlayerItemView::SetBlood(static_cast<int>(static_cast<float>(_blood) * BloodMul));
}

void EnemyBossItemView::TryPunch() {
    if (!PlayerStartedToPlay() || State != RoleState::ATK) return;
    atkTime += engine::Time::deltaTime();
    if (atkTime < totalAtkTime) return;
    atkTime = 0;
    if (APRController* c = controller.get()) {
        c->Punch(PunchType::Right);
        c->Punch(PunchType::Left);
    }
}

void EnemyBossItemView::Death() {
    // A boss that is idle or already dying is skipped, so a repeated call neither sends EnemyDeath
    // again nor starts a second routine.
    if (State == RoleState::Idle || State == RoleState::Die) return;
    State = RoleState::Die;
    Send::SendMsg(SendType::EnemyDeath);
    CoDelayRecycle = CoDelegator::Coroutine(CoDeath(), "CoDelayRecycle", liveness.Token());
}

void EnemyBossItemView::SetBloodHeigh() {
    engine::GameObject* bar = bloodGO.get();
    engine::Transform* body = BodyTR.get();
    if (bar && body) bar->transform().SetPosition(body->position() + engine::Vec3(0, kBossBloodAbove, 0));
}

}  // namespace game
