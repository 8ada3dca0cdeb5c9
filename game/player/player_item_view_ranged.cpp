// The ranged side of a character view: a held gun or crossbow raises the arm, turns the body to
// the target, fires from every muzzle and lowers the arm again, once every 2.5 attack intervals.
#include "engine/core/time.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/enemy/collider_proxy.h"
#include "game/player/player_item_view.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

void PlayerItemView::RangeATK() {
    atkTime += engine::Time::deltaTime();
    if (atkTime < kRangeIntervals * totalAtkTime) return;
    atkTime = 0;
    PutWeaponNotDown();
    if (CoDown.Running()) CoDelegator::StopCoroutineEx(CoDown);
    CoDown = CoDelegator::Coroutine(CoDelayDown(), "CoDown", liveness.Token());
}

engine::Routine PlayerItemView::CoDelayDown() {
    engine::Transform* body = BodyTR.get();
    engine::Transform* target = TargetTR.get();
    if (APRController* c = controller.get(); c && body && target) {
        c->Rotate(engine::math::Normalized(target->position() - body->position()));
    }
    co_await engine::WaitForSeconds{waitTime};
    CreateBullet();
    co_await engine::WaitForSeconds{waitDown};
    PutWeaponDown();
    CoDown = {};
}

void PlayerItemView::CreateBullet() {
    BulletType type = GetBulletType();
    ColliderProxy* proxy = colliderProxy.get();
    engine::Transform* body = BodyTR.get();
    if (!proxy || !body) return;
    for (engine::Transform* muzzle : proxy->GetCurWeaponTR()) {
        engine::Vec3 dir = engine::math::Normalized(muzzle->position() - body->position());
        Send::SendMsg(SendType::TryCreatePlayerBullet, {type, dir, muzzle, this});
    }
}

}  // namespace game
