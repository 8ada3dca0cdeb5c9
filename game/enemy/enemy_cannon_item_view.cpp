/*
 * Runs a gun emplacement through its own set of nodes instead of a ragdoll controller. Init finds
 * them by path and must come first, since the other methods work through those references and skip
 * what was not found. TryPunch is the firing clock: it starts the barrel's turn, then posts a
 * bullet request and rocks the decorations. Death starts the inherited CoDeath, which calls
 * DeathEffect and then ClearData, while DisActive does the physical falling apart.
 */
#include "game/enemy/enemy_cannon_item_view.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/data/particle_mgr.h"
#include "game/enemy/spring_wobble.h"

namespace game {
namespace {

engine::Transform* Need(engine::GameObject& go, const std::string& path) {
    engine::Transform* t = go.transform().Find(path);
    if (!t) engine::Log::Error("EnemyCannonItemView: " + go.name() + " has no " + path);
    return t;
}

// A missing node is already logged by Need, so this adds a message only when the node exists
// without the component.
template <class C>
C* NeedComponent(engine::GameObject& go, const std::string& path) {
    engine::Transform* t = Need(go, path);
    C* c = t ? t->gameObject().GetComponent<C>() : nullptr;
    if (t && !c) engine::Log::Error("EnemyCannonItemView: " + go.name() + " has nothing to drive on " + path);
    return c;
}

}  // namespace

// The base Init is not called, because it looks for the skin at Root/body01 and sets up a ragdoll
// controller; the fields needed here are filled directly.
void EnemyCannonItemView::Init(engine::GameObject* _itemGO) {
    if (!_itemGO) {
        engine::Log::Error("EnemyCannonItemView: Init without a cannon object");
        return;
    }
    radius = kCannonRadius;
    ItemGO = _itemGO;
    Trans = &_itemGO->transform();
    skinMR = NeedComponent<engine::SkinnedMeshRenderer>(*_itemGO, "cannon/Weapon/Root/body01");
    engine::Transform* blood = Need(*_itemGO, "cannon/Weapon/Root/Blood");
    bloodGO = blood ? &blood->gameObject() : nullptr;
    imgFill = NeedComponent<engine::UiImage>(*_itemGO, "cannon/Weapon/Root/Blood/imgFill");
    BodyTR = Need(*_itemGO, "cannon/Weapon");
    bulletTR = Need(*_itemGO, "cannon/Weapon/BulletPos");
    weaponRB = NeedComponent<engine::Rigidbody>(*_itemGO, "cannon/Weapon");
    bodyRB = weaponRB.get();
    rootAnimaotr = NeedComponent<engine::Animator>(*_itemGO, "cannon/Weapon/Root");
    boneDynamics = NeedComponent<SpringWobble>(*_itemGO, "cannon/Weapon/Root");
    breakList.clear();
    for (int i = 1; i <= kPieceCount; ++i) {
        // A missing piece is logged and left out, so breakList can hold fewer than kPieceCount
        // entries.
        if (engine::Transform* piece = Need(*_itemGO, "cannon/Weapon/Break" + std::to_string(i))) {
            breakList.emplace_back(&piece->gameObject());
        }
    }
    if (BodyTR) rotateAngle = BodyTR->rotation();
    totalAtkTime = 1;
    Damage = kCannonDamage;
    Atk_Mask = PLAYER_LAYER;
}

void EnemyCannonItemView::SetBlood(int _blood) {
    // The result is truncated: 100 becomes 70, and 55 gives 38.5 and so 38.
    PlayerItemView::SetBlood(static_cast<int>(static_cast<float>(_blood) * kBloodShare));
}

void EnemyCannonItemView::TryPunch() {
    if (!PlayerStartedToPlay()) return;
    // A stationary cannon is forced into the attack state unless it is dying, so distance does not
    // matter to it; one that can move fires only once its state has become ATK by other means.
    if (!IsCanMove() && State != RoleState::Die) State = RoleState::ATK;
    if (State != RoleState::ATK) return;
    atkTime += engine::Time::deltaTime();
    if (atkTime < totalAtkTime) return;
    atkTime = 0;
    // The turn is spread over 0.3 s while CreateBullet reads the barrel at once, so the shot
    // follows the present heading. With 1 s between shots, the turn is over before the next one.
    if (engine::Transform* target = TargetTR.get()) RotateWeapon(target->position());
    CreateBullet();
}

void EnemyCannonItemView::RotateWeapon(const engine::Vec3& target) {
    engine::Transform* barrel = BodyTR.get();
    if (!barrel) return;
    engine::Vec3 dir = target - barrel->position();
    dir.y = 0;
    // A target almost straight above or below gives no horizontal heading, so the barrel stays as
    // it is.
    if (engine::math::Magnitude(dir) < 1e-4f) return;
    rotateAngle = engine::math::LookRotation(engine::math::Normalized(dir));
    engine::Quat from = barrel->rotation(), to = rotateAngle;
    rotateTW_.Kill(false);
    // The tween holds a reference it checks at each step rather than a raw pointer, so a barrel
    // destroyed during the turn is not touched.
    NodeRef node = barrel;
    rotateTW_ = engine::Tweens::Value(ItemGO.get(), 0.0f, 1.0f, kTurnTime, [node, from, to](float t) {
        if (engine::Transform* b = node.get()) b->SetRotation(engine::math::Slerp(from, to, t));
    });
}

void EnemyCannonItemView::CreateBullet() {
    engine::Transform* barrel = BodyTR.get();
    engine::Transform* muzzle = bulletTR.get();
    if (!barrel || !muzzle) return;
    // The line from the barrel's origin to the muzzle gives the flight direction, so the shot
    // leaves where the barrel points, whether or not there is a target.
    engine::Vec3 dir = engine::math::Normalized(muzzle->position() - barrel->position());
    EnemyItemView* self = this;
    Send::SendMsg(SendType::TryCreateBullet, {BulletType::Cannon, dir, muzzle, self});
    if (SpringWobble* wobble = boneDynamics.get()) wobble->Kick(-kRecoil);
}

bool EnemyCannonItemView::IsContains(const engine::GameObject* obj) const {
    engine::Transform* barrel = BodyTR.get();
    return obj && barrel && obj == &barrel->gameObject();
}

void EnemyCannonItemView::DisActive() {
    // The turn must stop before the body is handed to physics, or the tween would go on
    // overwriting its rotation.
    rotateTW_.Kill(false);
    engine::Rigidbody* rb = weaponRB.get();
    if (rb) {
        rb->SetKinematic(false);
        // The barrel object's box wrapped the whole cannon; now only its mount is left, so the
        // pieces fall free of it.
        if (auto* box = rb->gameObject().GetComponent<engine::BoxCollider>()) {
            box->SetCenter(kMountCenter);
            box->SetSize(kMountSize);
        }
    }
    if (engine::Animator* anim = rootAnimaotr.get()) anim->SetEnabled(false);
    if (SpringWobble* wobble = boneDynamics.get()) wobble->SetEnabled(false);
    for (const auto& ref : breakList) {
        engine::GameObject* piece = ref.get();
        // A piece that already has a rigidbody is skipped, so a repeated call adds no second body
        // and no second shove.
        if (!piece || piece->GetComponent<engine::Rigidbody>()) continue;
        engine::Rigidbody* body = piece->AddComponent<engine::Rigidbody>();
        body->SetMass(kPieceMass);
        // A small shove outward, so it reads as falling apart rather than settling.
        if (engine::Transform* barrel = BodyTR.get()) {
            engine::Vec3 out = piece->transform().position() - barrel->position();
            out.y = 0;
            // A piece right above or below the barrel's origin has no outward direction, so it
            // goes along the barrel's forward.
            if (engine::math::Magnitude(out) < 1e-3f) out = barrel->forward();
            // For a piece lying along x the impulse is (1, 0.5, 0) * 14 = (14, 7, 0) N s, which
            // gives 8 kg a speed of 1.75 m/s outward and 0.875 m/s upward.
            body->AddForce((engine::math::Normalized(out) + engine::Vec3(0, 0.5f, 0)) * kPieceShove, engine::ForceMode::Impulse);
        }
    }
}

void EnemyCannonItemView::Death() {
    if (State == RoleState::Idle || State == RoleState::Die) return;
    State = RoleState::Die;
    Send::SendMsg(SendType::EnemyDeath);
    CoDelayRecycle = CoDelegator::Coroutine(CoDeath(), "CoDelayRecycle", liveness.Token());
}

void EnemyCannonItemView::DeathEffect() {
    for (const auto& ref : breakList) {
        if (engine::GameObject* piece = ref.get()) {
            ParticleMgr::Instance().CreateParticle(ParticleType::Smoke, piece->transform().position());
        }
    }
}

void EnemyCannonItemView::ClearData() {
    rotateTW_.Kill(false);
    // CoDeath calls DeathEffect before ClearData because the smoke is placed from this list;
    // emptied earlier, it would leave none.
    breakList.clear();
    EnemyItemView::ClearData();
}

}  // namespace game
