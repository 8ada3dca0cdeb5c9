// The ranged side of a character view: a held gun or crossbow raises the arm, turns the body to
// the target, fires from every muzzle and lowers the arm again, once every 2.5 attack intervals.
#include <vector>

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

engine::Vec3 PlayerItemView::AimDirection(const engine::Vec3& targetPos) const {
    engine::Transform* body = BodyTR.get();
    if (!body) return engine::math::kForward;
    engine::Vec3 to = engine::math::Normalized(targetPos - body->position());
    ColliderProxy* proxy = colliderProxy.get();
    std::vector<engine::Transform*> muzzles = proxy ? proxy->GetCurWeaponTR() : std::vector<engine::Transform*>{};
    if (muzzles.empty()) return to;
    // The weapon is held out in the right hand, so the line from the body through the muzzle
    // runs off to the side of the body's heading: turn that much further, and it runs at the
    // target.
    engine::Vec3 fwd = body->forward(), off = muzzles.front()->position() - body->position();
    fwd.y = off.y = 0;
    if (engine::math::Magnitude(fwd) < 1e-3f || engine::math::Magnitude(off) < 1e-3f) return to;
    float side = engine::math::SignedAngle(fwd, off, engine::math::kUp);
    return engine::math::AngleAxis(-side, engine::math::kUp) * to;
}

engine::Routine PlayerItemView::CoDelayDown() {
    engine::Transform* target = TargetTR.get();
    engine::Transform* body = BodyTR.get();
    // The arm is still coming up, so the muzzle's place says nothing yet: turn straight at it.
    if (APRController* c = controller.get(); c && target && body) {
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
