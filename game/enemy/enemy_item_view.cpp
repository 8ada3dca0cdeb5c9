// The enemy's binding, walking, striking and dying.
#include "game/enemy/enemy_item_view.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/layers.h"
#include "engine/tween/tweens.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/data/particle_mgr.h"
#include "game/player/player_mgr.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/ragdoll/hand_contact.h"
#include "game/ui/tool_mgr.h"

namespace game {
// The instance check comes first, so asking before the player manager exists simply answers no.
// Move and TryPunch both wait on this.
bool EnemyItemView::PlayerStartedToPlay() { return PlayerMgr::HasInstance() && PlayerMgr::Instance().IsPlayerMove; }

void EnemyItemView::Init(engine::GameObject* _itemGO) {
    PlayerItemView::Init(_itemGO);
    if (!_itemGO) return;
    skinMR = nullptr;
    if (engine::Transform* skin = _itemGO->transform().Find("Root/body01")) {
        skinMR = skin->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    }
    if (!skinMR) engine::Log::Error("EnemyItemView: " + _itemGO->name() + " has no SkinnedMeshRenderer on Root/body01");
    // This is the base walking speed that WalkSpeed later multiplies by MoveSpeed.
    if (APRController* c = controller.get()) c->moveSpeed = kEnemyWalkSpeed;
    defaultSpeed = 0;
    resetForceTime = 1;
    totalAtkTime = 1;
    defaultForce = 80;
    Atk_Mask = PLAYER_LAYER;
}

void EnemyItemView::AddListen() {
    // Without a holder the enemy fights with neither weapon nor hands.
    if (!BindWeaponHolder()) return;
    APRController* c = controller.get();
    if (!c) return;
    // Both hands feed the same handler, registered under this view as the owner.
    auto relay = [this](const engine::Collision& contact) { OnColliderStayEvent(contact); };
    if (HandContact* right = c->GrabRight.get()) right->ColliderStay.Add(this, relay);
    if (HandContact* left = c->GrabLeft.get()) left->ColliderStay.Add(this, relay);
}

void EnemyItemView::SetData(engine::Transform* _spawnTR) {
    // Death switches the controller off, so an enemy used again needs it back on before it is
    // placed.
    if (APRController* c = controller.get()) c->SetEnabled(true);
    isWeaponBreak = false;
    PlayerItemView::SetData(_spawnTR);
    // The controller's heading starts at the world's forward: take the marker's at once, or an
    // enemy placed facing the fighter would be spun round (tearing the weapon from its hand) and
    // then turn its back on the fighter while it waits.
    if (APRController* c = controller.get(); c && _spawnTR) c->RotateAtOnce(_spawnTR->forward());
    // A death fade still running would paint over the living colour set next.
    colorTW.Kill(false);
    SetBodyColor(ToolMgr::HexToColor(COLOR_ALIVE));
}

void EnemyItemView::SetWeapon(EnemyWeaponType type) {
    weaponType = type;
    if (IsRangeATK()) {
        radius = kRangedRadius;
        PutWeaponNotDown();
    } else {
        radius = 1;
    }
    ShowWeaponModel(type);
}

void EnemyItemView::SetTarget(engine::Transform* _targetTR) {
    PlayerItemView::SetTarget(_targetTR);
    engine::Transform* body = BodyTR.get();
    APRController* c = controller.get();
    // The enemy starts turning as soon as it has a target, without waiting for Move, which does
    // nothing until the player has started.
    if (body && c && _targetTR) c->Rotate(engine::math::Normalized(_targetTR->position() - body->position()));
}

float EnemyItemView::WalkSpeed() const {
    const APRController* c = controller.get();
    // Without a controller the speed is 0, so the enemy stands still.
    return MoveSpeed * (c ? c->moveSpeed : 0.0f);
}

void EnemyItemView::Move() {
    engine::Transform* body = BodyTR.get();
    engine::Transform* target = TargetTR.get();
    APRController* c = controller.get();
    if (!body || !target || !c) return;
    if (body->position().y >= kWalkHeightLimit || !PlayerStartedToPlay()) return;
    engine::Vec3 to = target->position() - body->position();
    engine::Vec3 dir = engine::math::Normalized(to);
    // An enemy on a stationary marker holds its place until the target comes within
    // kStationaryWake, and from then on walks like the others for as long as the target stays that
    // near.
    if (!IsCanMove() && engine::math::Magnitude(to) > kStationaryWake) return;
    if (IsBlockedAhead()) {
        // Behind another enemy it gets defaultSpeed, which Init sets to 0, and Rotate is not
        // called, so it waits instead of pushing.
        c->Move(0, dir, defaultSpeed);
        return;
    }
    c->Rotate(dir);
    c->Move(MoveDir, dir, WalkSpeed());
}

bool EnemyItemView::IsBlockedAhead() const {
    engine::Transform* body = BodyTR.get();
    int layer = engine::Layers::NameToLayer(ENEMY_LAYER);
    // A negative index means the layer name was not found, and shifting by it below would be
    // undefined.
    if (!body || layer < 0) return false;
    // The ray starts inside this enemy's own root part: its own parts never block it, and are not
    // even tested.
    return engine::Physics::CheckRay(body->position(), body->forward(), kBlockedAhead, 1u << layer,
                                     engine::QueryTriggers::Ignore,
                                     [this](engine::Collider& c) { return !IsContains(&c.gameObject()); });
}

void EnemyItemView::TryPunch() {
    if (!PlayerStartedToPlay()) return;
    // A stationary ranged enemy attacks from where it stands, so it enters the attack state here
    // without having to come near.
    if (!IsCanMove() && IsRangeATK() && State != RoleState::Die) State = RoleState::ATK;
    if (State != RoleState::ATK) return;
    // Time gathers only in the attack state, and the excess is dropped at a strike: with frames of
    // 0.4 s and a limit of 1 s, the third frame reaches 1.2, strikes and starts again from 0.
    atkTime += engine::Time::deltaTime();
    if (atkTime < totalAtkTime) return;
    atkTime = 0;
    APRController* c = controller.get();
    // A ranged enemy whose weapon has broken falls through to the punch used by close fighters.
    if (!IsRangeATK() || isWeaponBreak) {
        if (c) c->Punch(PunchType::Right);
        return;
    }
    engine::Transform* body = BodyTR.get();
    engine::Transform* target = TargetTR.get();
    if (c && body && target) c->Rotate(AimDirection(target->position()));
    CreateBullet();
}

void EnemyItemView::OnColliderStayEvent(const engine::Collision& obj) {
    if (IsRangeATK()) return;
    ColliderEvent(obj.gameObject);
}

// Turns a contact into at most one push and one damage message. It counts only while isPunch is
// set and only for an object that has a rigidbody of its own.
void EnemyItemView::ColliderEvent(engine::GameObject* obj) {
    if (!isPunch || !obj) return;
    engine::Rigidbody* rb = obj->GetComponent<engine::Rigidbody>();
    // Stay contacts repeat for as long as bodies touch; skipping the body struck last keeps one
    // long touch from dealing Damage again and again.
    if (!rb || rb == lastForce.get()) return;
    // Recorded before the layer test, so a fellow enemy is remembered as well, although it is
    // neither pushed nor reported.
    lastForce = rb;
    if (obj->layer() == engine::Layers::NameToLayer(ENEMY_LAYER)) return;
    if (engine::Transform* body = BodyTR.get()) {
        engine::Vec3 dir = engine::math::Normalized(rb->transform().position() - body->position());
        rb->AddForce(dir * defaultForce, engine::ForceMode::Impulse);
    }
    Send::SendMsg(SendType::EnemyATK, {Damage});
}

void EnemyItemView::OnBreakWeapon() {
    // Losing a ranged weapon or a shield marks it as broken, which sends TryPunch to the fists,
    // and brings the radius down to the 1 that SetWeapon gives close fighters.
    if (IsRangeATK() || weaponType == EnemyWeaponType::Shield) {
        isWeaponBreak = true;
        radius = 1;
    }
    PutWeaponDown();
}

void EnemyItemView::Death() {
    if (State == RoleState::Idle || State == RoleState::Die) return;
    // The state changes before the weapon is let go and broken off, so a callback from those steps
    // that reaches Death again stops at the check above.
    State = RoleState::Die;
    LetGoOfWeapon();
    if (APRController* c = controller.get()) c->SetEnabled(false);
    BreakWeaponOff();
    Send::SendMsg(SendType::EnemyDeath);
    CoDelayRecycle = CoDelegator::Coroutine(CoDeath(), "CoDelayRecycle", liveness.Token());
}

engine::Routine EnemyItemView::CoDeath() {
    // The fade starts from the colour the body has now, so a boss fades from its purple and not
    // from the ordinary living colour.
    engine::Color from = BodyColor();
    colorTW = engine::Tweens::Value(ItemGO.get(), from, ToolMgr::HexToColor(COLOR_DEATH), kDeathFade,
                                    engine::WhileAlive(liveness.Token(), [this](const engine::Color& c) { SetBodyColor(c); }));
    co_await engine::WaitForSeconds{kDeathWait};
    if (engine::Transform* body = BodyTR.get()) {
        engine::Vec3 p = body->position();
        // Only x and z follow the body; the fixed height keeps the smoke level however the ragdoll
        // came to lie.
        ParticleMgr::Instance().CreateParticle(ParticleType::Smoke, engine::Vec3(p.x, kSmokeHeight, p.z));
    }
    // Subclasses add their own effect here, while the references that ClearData drops are still in
    // place.
    DeathEffect();
    CoDelayRecycle = {};  // the routine is ending: ClearData must not stop it
    ClearData();
}

void EnemyItemView::ClearData() {
    isCanMove_ = true;
    // When something else clears the enemy during the wait, the pending routine has to be stopped,
    // or it would later clear an enemy that may already be in use again.
    if (CoDelayRecycle) CoDelegator::StopCoroutineEx(CoDelayRecycle);
    CoDelayRecycle = {};
    colorTW.Kill(false);
    colorTW = {};
    PlayerItemView::ClearData();
}

// Matches by object identity against the controller's parts. Move's ray test relies on it to
// ignore the enemy's own body.
bool EnemyItemView::IsContains(const engine::GameObject* obj) const {
    const APRController* c = controller.get();
    if (!c || !obj) return false;
    for (const auto& part : c->Parts()) {
        if (part.get() == obj) return true;
    }
    return false;
}

void EnemyItemView::SetBodyColor(const engine::Color& color) {
    if (engine::SkinnedMeshRenderer* skin = skinMR.get()) skin->material()->color = color;
}

engine::Color EnemyItemView::BodyColor() {
    engine::SkinnedMeshRenderer* skin = skinMR.get();
    // Without a skin the living colour stands in, so the death fade still has a starting value.
    return skin ? skin->material()->color : ToolMgr::HexToColor(COLOR_ALIVE);
}

}  // namespace game
