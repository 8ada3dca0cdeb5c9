// Health, the world-space health bar and dying.
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/player/player_item_view.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

// The given amount becomes both the current health and the bar's 100 %, so the bar jumps straight
// to full for any positive value, without a tween.
void PlayerItemView::SetBlood(int _blood) {
    m_blood = originBlood = _blood;
    RefreshBlood(false);
}

void PlayerItemView::RefreshBlood(bool isShowAnim) {
    engine::UiImage* fill = imgFill.get();
    if (!fill) return;
    // The casts keep the fraction: 30 of 40 gives 0.75, where integer division would give 0. A
    // full value of zero or less shows an empty bar instead of dividing by it.
    float amount = originBlood > 0 ? static_cast<float>(m_blood) / static_cast<float>(originBlood) : 0.0f;
    if (isShowAnim) engine::Tweens::Fill(*fill, amount, kFillTime);
    else fill->SetFillAmount(amount);
}

// Hits after death are dropped by the Die check, which relies on Death setting that state. The bar
// is shown for the fatal hit too.
void PlayerItemView::BeAtk(int atk) {
    if (State == RoleState::Die || curBonusType == BonusType::Invulnerability) return;
    m_blood -= atk;
    RefreshBlood(true);
    if (m_blood <= 0) {
        DisActive();
        Death();
    }
    ShowBlood();
}

void PlayerItemView::ShowBlood() {
    engine::GameObject* bar = bloodGO.get();
    if (!bar) return;
    // A grow or shrink still under way is ended first, so that two tweens don't pull on the same
    // scale.
    scaleTW.Kill(false);
    // Only a hidden bar is placed and started from scale zero; a visible one grows on from the
    // scale it has.
    if (!bar->activeSelf()) {
        SetBloodHeigh();
        bar->SetActive(true);
        bar->transform().SetLocalScale(engine::Vec3(0));
    }
    engine::TweenHandle grow = engine::Tweens::Scale(bar->transform(), kBloodScale, kBloodGrow);
    scaleTW = grow;
    // The countdown starts once the bar is fully grown. The handle is cleared only if it is still
    // this tween's, since a later hit may have stored a newer one.
    grow.OnComplete(engine::WhileAlive(liveness.Token(), [this, grow] {
        if (scaleTW == grow) scaleTW = {};
        isShowBlood = true;
        curShowBloodTime = ShowBloodTime;
    }));
}

void PlayerItemView::UpdateBloodTime() {
    if (!isShowBlood || curShowBloodTime <= 0) return;
    curShowBloodTime -= engine::Time::deltaTime();
    if (curShowBloodTime > 0) return;
    isShowBlood = false;
    engine::GameObject* bar = bloodGO.get();
    if (!bar) return;
    engine::TweenHandle shrink = engine::Tweens::Scale(bar->transform(), 0.0f, kBloodGrow);
    scaleTW = shrink;
    engine::Ref<engine::GameObject> barRef(bar);
    shrink.OnComplete(engine::WhileAlive(liveness.Token(), [this, shrink, barRef] {
        if (engine::GameObject* b = barRef.get()) b->SetActive(false);
        if (scaleTW == shrink) scaleTW = {};
    }));
}

void PlayerItemView::SetBloodHeigh() {
    engine::GameObject* bar = bloodGO.get();
    engine::Transform* body = BodyTR.get();
    if (bar && body) bar->transform().SetPosition(body->position() + engine::Vec3(0, kBloodAbove, 0));
}

void PlayerItemView::BeTrapAtk(const engine::Vec3& pos, int atk, float force) {
    engine::Transform* body = BodyTR.get();
    // A force of zero or less skips the push, but the damage below still applies.
    if (body && force > 0) {
        engine::Vec3 dir = pos == engine::Vec3(0) ? body->up() : engine::math::Normalized(pos - body->position());
        if (engine::Rigidbody* rb = bodyRB.get()) rb->AddForce(dir * defaultForce * force, engine::ForceMode::Impulse);
    }
    BeAtk(atk);
}

void PlayerItemView::DisActive() {
    APRController* c = controller.get();
    if (!c) return;
    c->balanced = false;
    c->autoGetUpWhenPossible = false;
    c->ActivateRagdoll();
}

void PlayerItemView::Death() {
    // A shot that CoDelayDown is still waiting to fire is cancelled: dying 0.2 s into the default
    // 0.35 s wait creates no bullet.
    if (CoDown) CoDelegator::StopCoroutineEx(CoDown);
    CoDown = {};
    // Set before the message goes out, so that a receiver reading the state finds it dead.
    State = RoleState::Die;
    Send::SendMsg(SendType::PlayerDeath);
}

}  // namespace game
