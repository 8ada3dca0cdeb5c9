/*
 * Links floor buttons to traps and trap contacts to damage messages. TrapButton tracks which
 * fighter parts are inside it and calls TrapStart or TrapEnd on its trap when it goes down or up.
 * Hammer, bob and spikes answer by setting an animator trigger, and their collisions pass through
 * IsEnemyPart to PostHit. The cannon battery has no contact of its own: it asks the bus for one
 * bullet per muzzle. Awake must have run first, since it fills the references the other methods
 * use.
 */
#include "game/projectile/trap.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/send.h"
#include "game/data/bullet_type.h"

namespace game {

REGISTER_COMPONENT(TrapButton).Field("trapProxy", &TrapButton::trapProxy);
REGISTER_COMPONENT(TrapColliderProxy);
REGISTER_COMPONENT(TrapBulletProxy);
// Only Damage is registered for a trap; its animator and nodes are found in Awake.
REGISTER_COMPONENT(HammerTrap).Field("Damage", &HammerTrap::Damage);
REGISTER_COMPONENT(BobTrap).Field("Damage", &BobTrap::Damage);
REGISTER_COMPONENT(StabTrap).Field("Damage", &StabTrap::Damage);
REGISTER_COMPONENT(CannonTrap).Field("Damage", &CannonTrap::Damage);

namespace {

engine::GameObject* Child(engine::Component& c, const char* path) {
    engine::Transform* t = c.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A missing node yields the zero point, the same value StabTrap sends on purpose.
engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g ? g->transform().position() : engine::Vec3(0);
}

void Trigger(const engine::Ref<engine::Animator>& animator, const char* name) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

}  // namespace

// ---- ITrap ----

bool ITrap::IsEnemyPart(const engine::GameObject* obj) {
    // Needs both the tag and the layer; a null object is no enemy part.
    return obj && obj->CompareTag(GRAB_TAG) && obj->layer() == engine::Layers::NameToLayer(ENEMY_LAYER);
}

void ITrap::PostHit(engine::GameObject* struck, const engine::Vec3& point, int damage, float force) {
    // The receiver reads these by position: struck object, point, damage, force.
    Send::SendMsg(SendType::PlayerTrapATK, {struck, point, damage, force});
}

// ---- TrapButton ----

void TrapButton::Awake() { animator = gameObject().GetComponent<engine::Animator>(); }

bool TrapButton::IsPlayerPart(const engine::GameObject& obj) {
    return obj.layer() == engine::Layers::NameToLayer(PLAYER_LAYER);
}

void TrapButton::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* obj = &other.gameObject();
    if (!IsPlayerPart(*obj)) return;
    // An object is listed once even if it enters again, so a single exit is enough to remove it.
    if (std::none_of(partList.begin(), partList.end(), [&](const auto& p) { return p.get() == obj; })) {
        partList.emplace_back(obj);
    }
    // Only the first part presses the button. If a hand enters, then a foot, Down fires once; when
    // the hand leaves, the foot still holds it, and Up fires when the foot leaves.
    if (Stay) return;
    Stay = true;
    Fire("Down");
}

void TrapButton::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* obj = &other.gameObject();
    if (!IsPlayerPart(*obj)) return;
    // Parts destroyed while inside never leave: they do not hold the button either.
    std::erase_if(partList, [&](const auto& p) { return !p || p.get() == obj; });
    if (!partList.empty()) return;
    // Must change before Fire, which chooses between TrapStart and TrapEnd by Stay and not by the
    // trigger name.
    Stay = false;
    Fire("Up");
}

void TrapButton::Fire(const char* trigger) {
    // The button animates even when no trap is wired to it.
    Trigger(animator, trigger);
    ITrap* trap = trapProxy.get();
    if (!trap) {
        engine::Log::Error("trapProxy is null!");
        return;
    }
    if (Stay) {
        trap->TrapStart();
    } else {
        trap->TrapEnd();
    }
}

// ---- HammerTrap ----

void HammerTrap::Awake() {
    animator = gameObject().GetComponent<engine::Animator>();
    if (engine::GameObject* head = Child(*this, HEAD_PATH)) trapColliderProxy = head->GetComponent<TrapColliderProxy>();
    if (TrapColliderProxy* proxy = trapColliderProxy.get()) {
        // The head is a child object, so its contacts reach the trap through the proxy. The
        // callback captures this, and this is also the key OnDestroy uses to remove it.
        proxy->collierEnter.Add(this, [this](const engine::Collision& c) { OnHeadEnter(c); });
    } else {
        engine::Log::Warning("HammerTrap: " + gameObject().name() + " has no TrapColliderProxy on " + HEAD_PATH);
    }
    pointTR = Child(*this, POINT_PATH);
}

void HammerTrap::OnDestroy() {
    // Without the removal, a proxy that outlives the trap would call into a destroyed object. The
    // proxy may also be gone first, hence the check.
    if (TrapColliderProxy* proxy = trapColliderProxy.get()) proxy->collierEnter.Remove(this);
}

void HammerTrap::TrapStart() {
    // Nothing in this class clears isStart, so later presses do not set the trigger again.
    if (isStart) return;
    isStart = true;
    Trigger(animator, "Start");
}

void HammerTrap::OnHeadEnter(const engine::Collision& collision) {
    if (!IsEnemyPart(collision.gameObject)) return;
    PostHit(collision.gameObject, PositionOf(pointTR), Damage, FORCE);
}

// ---- BobTrap ----

void BobTrap::Awake() {
    animator = gameObject().GetComponent<engine::Animator>();
    pointTR = Child(*this, POINT_PATH);
}

void BobTrap::TrapStart() {
    if (isStart) return;
    isStart = true;
    Trigger(animator, "Start");
}

// The bob gets contacts on its own object and needs no relay, unlike the hammer.
void BobTrap::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsEnemyPart(collision.gameObject)) return;
    PostHit(collision.gameObject, PositionOf(pointTR), Damage, FORCE);
}

// ---- StabTrap ----

void StabTrap::Awake() { animator = gameObject().GetComponent<engine::Animator>(); }

void StabTrap::TrapStart() {
    if (isStart) return;
    isStart = true;
    Trigger(animator, "Start");
}

// The only trap here that acts on release. Clearing isStart lets the next press raise the spikes
// again.
void StabTrap::TrapEnd() {
    if (!isStart) return;
    isStart = false;
    Trigger(animator, "Idle");
}

void StabTrap::OnCollisionEnter(const engine::Collision& collision) {
    // The zero point throws the enemy along its own up axis.
    if (IsEnemyPart(collision.gameObject)) PostHit(collision.gameObject, engine::Vec3(0), Damage, FORCE);
}

// ---- CannonTrap ----

void CannonTrap::Awake() {
    // Clearing first keeps a repeated Awake from listing a muzzle twice, which would double its
    // shots.
    trapList.clear();
    for (TrapBulletProxy* muzzle : gameObject().GetComponentsInChildren<TrapBulletProxy>(false)) trapList.emplace_back(muzzle);
}

void CannonTrap::TrapStart() {
    // There is no isStart guard, so each press fires again. Three live muzzles at the default
    // damage send three requests of 2000 each; a destroyed muzzle is skipped.
    for (const engine::Ref<TrapBulletProxy>& muzzle : trapList) {
        if (TrapBulletProxy* m = muzzle.get()) {
            Send::SendMsg(SendType::CreateTrapCannonBullet, {BulletType::Cannon, &m->transform(), Damage});
        }
    }
}

}  // namespace game
