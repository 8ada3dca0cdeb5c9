// The glove fling: each accepted drag step throws the right glove along the stroke and turns
// the body toward it; the ragdoll's balance makes the rest of the body follow.
#include <algorithm>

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
    CoMove = CoDelegator::Coroutine(CoMoveToTarget(pos), "CoMove", liveness.Token());
}

void PlayerItemView::MoveContinus(engine::Vec2 pos) {
    StopCoMove();
    CoMove = CoDelegator::Coroutine(CoMoveContinus(pos), "CoMoveContinus", liveness.Token());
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
    // The push drives the glove for its length in game time, however many frames that is; the
    // frames keep the arm out, the state and the facing.
    BoxForce(pos, kContinusPush);
    float t = 0;
    while (t <= kContinusPush) {
        t += engine::Time::deltaTime();
        BoxForce(pos, 0);
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{kContinusRest};
    PutDown();
}

void PlayerItemView::BoxForce(engine::Vec2 pos) { BoxForce(pos, kFlingDrive * engine::Time::timeScale()); }

void PlayerItemView::BoxForce(engine::Vec2 pos, float driveSeconds) {
    if (SkillProxy* s = skillProxy.get()) s->ShowBoxEffect();
    State = RoleState::DrawMove;
    APRController* c = controller.get();
    if (!c) return;
    c->PunchNotDown(PunchType::Right, true);
    if (driveSeconds > 0) {
        SetGloveVelocity(pos);
        RequestGloveDrive(pos, driveSeconds);
    }
    c->Rotate({pos.x, 0, pos.y});
}

// A velocity set only counts on the physics step that follows it: at 30 frames a second one
// frame's flings would share one step and lose half their push, at 60 two in a frame without a
// step would merge. So each fling asks for an amount of drive time, and the steps spend it.
void PlayerItemView::RequestGloveDrive(engine::Vec2 pos, float seconds) {
    long frame = engine::Time::frameCount();
    // One frame's requests add up; a later frame's take over from what older ones left, so a
    // run of flings drives the glove on every step while it lasts and no longer.
    gloveDrive = frame == gloveFrame ? gloveDrive + seconds : std::max(gloveDrive, seconds);
    gloveFrame = frame;
    gloveDir = pos;
    gloveDue = true;
}

void PlayerItemView::DriveGlove() {
    if (!gloveDue) return;
    SetGloveVelocity(gloveDir);
    gloveDrive -= engine::Time::kFixedDeltaTime;
    // What is left drives one more step only if it is more than half of one.
    if (gloveDrive <= engine::Time::kFixedDeltaTime * 0.5f + kDriveSlack) {
        gloveDrive = 0;
        gloveDue = false;
    }
}

void PlayerItemView::StopGloveDrive() {
    gloveDrive = 0;
    gloveDue = false;
}

void PlayerItemView::SetGloveVelocity(engine::Vec2 pos) {
    APRController* c = controller.get();
    if (engine::Rigidbody* hand = c ? c->RightHand.get() : nullptr) {
        hand->SetVelocity({pos.x * kFlingSpeed, 0, pos.y * kFlingSpeed});
    }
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
