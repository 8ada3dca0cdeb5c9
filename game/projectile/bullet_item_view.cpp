#include "game/projectile/bullet_item_view.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tweens.h"
#include "game/core/send.h"
#include "game/data/particle_mgr.h"
#include "game/enemy/enemy_item_view.h"
#include "game/enemy/hit_relays.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {
namespace {

bool IsGrabbable(const engine::GameObject* obj) { return obj && obj->CompareTag(BulletViewBase::GRAB_TAG); }

// One of the parts of the fighter's own ragdoll: the only bodies whose hit hurts the fighter.
bool IsFighterPart(const engine::GameObject* obj) {
    if (!obj || !PlayerMgr::HasInstance()) return false;
    const PlayerItemView* fighter = PlayerMgr::Instance().ItemView();
    const APRController* c = fighter ? fighter->controller.get() : nullptr;
    if (!c) return false;
    for (const auto& part : c->Parts()) {
        if (part.get() == obj) return true;
    }
    return false;
}

}  // namespace

BulletViewBase::BulletViewBase(engine::GameObject* _itemGO, BulletType _type, float _moveTime)
    : moveTime(_moveTime), itemGO_(_itemGO), type_(_type) {
    if (!_itemGO) return;
    rb = _itemGO->GetComponent<engine::Rigidbody>();
    if (engine::Transform* trail = _itemGO->transform().Find("Trail")) {
        trailRenderer = trail->gameObject().GetComponent<engine::TrailRenderer>();
    }
    ColliderCheck* check = _itemGO->GetComponent<ColliderCheck>();
    if (!check) check = _itemGO->AddComponent<ColliderCheck>();
    check_ = check;
    check->colliderEvent.Add(this, [this](const engine::Collision& c) { OnColliderEnter(c); });
}

BulletViewBase::~BulletViewBase() {
    if (ColliderCheck* check = check_.get()) check->colliderEvent.Remove(this);
}

engine::Transform* BulletViewBase::Trans() const {
    engine::GameObject* go = itemGO_.get();
    return go ? &go->transform() : nullptr;
}

void BulletViewBase::Launch(engine::Transform& muzzle) {
    isHit = false;
    engine::Transform* tr = Trans();
    if (!tr) return;
    tr->SetPositionAndRotation(muzzle.position(), muzzle.rotation());
    dir = tr->forward();
    State = ItemState::Use;
    itemGO_->SetActive(true);
    if (engine::TrailRenderer* trail = trailRenderer.get()) trail->Clear();
    if (engine::Rigidbody* body = rb.get()) {
        body->SetKinematic(false);
        body->SetVelocity(engine::Vec3(0));
        body->SetAngularVelocity(engine::Vec3(0));
    }
}

void BulletViewBase::Push(const engine::Vec3& force) {
    if (engine::Rigidbody* body = rb.get()) body->AddForce(force, engine::ForceMode::Force);
}

void BulletViewBase::Update() {
    if (State != ItemState::Use) return;
    if (curTime >= moveTime) {
        ClearData();
        return;
    }
    curTime += engine::Time::deltaTime();
}

void BulletViewBase::ClearData() {
    curTime = 0;
    if (engine::Rigidbody* body = rb.get()) body->SetKinematic(true);
    State = ItemState::None;
    if (engine::GameObject* go = itemGO_.get()) go->SetActive(false);
}

// ---- enemy bullets ----

void BulletItemView::SetData(engine::Transform& muzzle, const engine::Vec3& direction, EnemyItemView& enemy) {
    moveTW.Kill(false);
    Launch(muzzle);
    damage = enemy.Damage;
    engine::Transform* target = enemy.TargetTR.get();
    engine::Transform* tr = Trans();
    if (!tr) return;
    // A shooter without a target fires as if its target stood one distance unit away.
    float distance = target ? engine::math::Distance(target->position(), tr->position()) : DISTANCE_UNIT;
    float strength = ARROW_STRENGTH;
    if (enemy.weaponType == EnemyWeaponType::Gun || enemy.weaponType == EnemyWeaponType::Cannon) {
        dir = direction;
        strength = GUN_STRENGTH;
    }
    if (!enemy.IsCanMove() && enemy.weaponType == EnemyWeaponType::CrossBow && target) {
        HomeOn(target->position());
        return;
    }
    Push(dir * (distance / DISTANCE_UNIT * strength));
}

void BulletItemView::HomeOn(const engine::Vec3& targetPos) {
    engine::Transform* tr = Trans();
    engine::Vec3 aim = targetPos;
    // Three independent whole offsets, one per axis, in the order x, y, z.
    aim.x += static_cast<float>(engine::Random::Range(AIM_OFFSET_MIN, AIM_OFFSET_MAX + 1));
    aim.y += static_cast<float>(engine::Random::Range(AIM_OFFSET_MIN, AIM_OFFSET_MAX + 1));
    aim.z += static_cast<float>(engine::Random::Range(AIM_OFFSET_MIN, AIM_OFFSET_MAX + 1));
    engine::Vec3 from = tr->position();
    tr->LookAt(aim);
    dir = tr->forward();
    // The tween moves the arrow: physics must not move it too, so it stays kinematic until it
    // arrives and then flies on at the speed it came with.
    if (engine::Rigidbody* body = rb.get()) body->SetKinematic(true);
    engine::Vec3 velocity = (aim - from) / HOMING_TIME;
    auto token = liveness.Token();
    moveTW = engine::Tweens::Move(*tr, aim, HOMING_TIME).OnComplete(engine::WhileAlive(token, [this, velocity] {
        if (State != ItemState::Use) return;
        if (engine::Rigidbody* body = rb.get()) {
            body->SetKinematic(false);
            body->SetVelocity(velocity);
        }
    }));
}

void BulletItemView::ClearData() {
    moveTW.Kill(false);
    moveTW = {};
    BulletViewBase::ClearData();
}

void BulletItemView::OnColliderEnter(const engine::Collision& collision) {
    if (isHit || State != ItemState::Use) return;
    engine::Transform* tr = Trans();
    if (Type() == BulletType::Cannon && tr) ParticleMgr::Instance().CreateParticle(ParticleType::Fx_cannon, tr->position());
    if (IsGrabbable(collision.gameObject) && IsFighterPart(collision.gameObject)) {
        isHit = true;
        Send::SendMsg(SendType::EnemyATK, {damage});
        return;
    }
    if (Type() == BulletType::Cannon) ClearData();
}

// ---- the fighter's bullets ----

void BulletPlayerItemView::SetData(engine::Transform& muzzle, const engine::Vec3& direction, PlayerItemView& player) {
    Launch(muzzle);
    itemView = &player;
    float factor = 1;
    engine::Transform* target = player.TargetTR.get();
    engine::Transform* body = player.BodyTR.get();
    if (target && body) factor = engine::math::Distance(target->position(), body->position()) / DISTANCE_UNIT;
    float strength = ARROW_STRENGTH;
    if (player.weaponType == EnemyWeaponType::Gun) {
        dir = direction;
        strength = GUN_STRENGTH;
    }
    Push(dir * (factor * strength));
}

void BulletPlayerItemView::ClearData() {
    BulletViewBase::ClearData();
    itemView = nullptr;
}

void BulletPlayerItemView::OnColliderEnter(const engine::Collision& collision) {
    if (isHit || State != ItemState::Use || !IsGrabbable(collision.gameObject) || !itemView) return;
    isHit = true;
    Send::SendMsg(SendType::PlayerATK, {collision.gameObject, itemView->Damage});
}

// ---- trap bullets ----

void BulletTrapItemView::SetData(engine::Transform& muzzle, int damage) {
    Damage = damage;
    Launch(muzzle);
    Push(dir * STRENGTH);
}

void BulletTrapItemView::OnColliderEnter(const engine::Collision& collision) {
    if (isHit || State != ItemState::Use || !IsGrabbable(collision.gameObject)) return;
    isHit = true;
    engine::Transform* tr = Trans();
    engine::Vec3 at = tr ? tr->position() : engine::Vec3(0);
    Send::SendMsg(SendType::PlayerTrapATK, {collision.gameObject, at, Damage, TRAP_FORCE});
}

}  // namespace game
