// The glove fling: each accepted drag step throws the right glove along the stroke and turns
// the body toward it; the ragdoll's balance makes the rest of the body follow.
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/player/player_item_view.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/skill_proxy.h"

namespace game {

void PlayerItemView::StopCoMove() {
    if (CoMove) CoDelegator::StopCoroutineEx(CoMove);
    CoMove = {};
}

void PlayerItemView::MoveToTarget(engine::Vec2 pos) {
    StopCoMove();
    CoMove = CoDelegator::Coroutine(CoMoveToTarget(pos), "CoMove");
}

void PlayerItemView::MoveContinus(engine::Vec2 pos) {
    StopCoMove();
    CoMove = CoDelegator::Coroutine(CoMoveContinus(pos), "CoMoveContinus");
}

engine::Routine PlayerItemView::CoMoveToTarget(engine::Vec2 pos) {
    BoxForce(pos);
    co_await engine::WaitForSeconds{kFlingHold};
    // The manager may answer with the continuous push, which stops this routine here.
    Send::SendMsg(SendType::PlayerMoveComplete);
    co_await engine::WaitForSeconds{kFlingRest};
    PutDown();
}

engine::Routine PlayerItemView::CoMoveContinus(engine::Vec2 pos) {
    BoxForce(pos);
    float t = 0;
    while (t <= kContinusPush) {
        t += engine::Time::deltaTime();
        BoxForce(pos);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{kContinusRest};
    PutDown();
}

void PlayerItemView::BoxForce(engine::Vec2 pos) {
    if (SkillProxy* s = skillProxy.get()) s->ShowBoxEffect();
    State = RoleState::DrawMove;
    APRController* c = controller.get();
    if (!c) return;
    c->PunchNotDown(PunchType::Right, true);
    if (engine::Rigidbody* hand = c->RightHand.get()) hand->SetVelocity({pos.x * kFlingSpeed, 0, pos.y * kFlingSpeed});
    c->Rotate({pos.x, 0, pos.y});
}

void PlayerItemView::PutDown() {
    if (APRController* c = controller.get()) c->PunchDown(PunchType::Right);
    if (SkillProxy* s = skillProxy.get()) {
        s->HideBoxEffect();
        s->HideSkill();
    }
    State = RoleState::Move;
    CoMove = {};
}

}  // namespace game
