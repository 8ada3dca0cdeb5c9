/*
 * Keeps a weapon holder's physics shape in step with its visible model, and turns that model into
 * a loose object once. Awake fills the model list that SetWeapon searches; SetWeapon then settles
 * curColliderSize, which the muzzle lookup and the drop work from. A broken joint and the owner's
 * death both lead to Break, whose isBreak flag lets the drop, the sound and the event happen a
 * single time.
 */
#include "game/enemy/collider_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "game/enemy/collider_size.h"
#include "game/data/sound_cue_mgr.h"
#include "game/enemy/enemy_mgr.h"

namespace game {
namespace {

void SetLayerRecursively(engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace

REGISTER_COMPONENT(ColliderProxy)
    .Field("curColliderSize", &ColliderProxy::curColliderSize)
    .Field("isCollider", &ColliderProxy::isCollider)
    .Field("isBreak", &ColliderProxy::isBreak);

void ColliderProxy::Awake() {
    fixedJoint = gameObject().GetComponent<engine::FixedJoint>();
    boxCollider = gameObject().GetComponent<engine::BoxCollider>();
    localRotation = transform().localRotation();
    localPos = transform().localPosition();
    colliderSizeList.clear();
    for (engine::Transform* child : transform().children()) {
        ColliderSize* model = child->gameObject().GetComponent<ColliderSize>();
        if (!model) continue;
        child->gameObject().SetActive(false);
        colliderSizeList.push_back(model);
    }
}

void ColliderProxy::OnEnable() { transform().RestoreLocalPose(localPos, localRotation); }

void ColliderProxy::Update() {
    if (transform().position().y <= HIDE_HEIGHT) gameObject().SetActive(false);
}

void ColliderProxy::OnCollisionStay(const engine::Collision& collision) {
    if (!isCollider || !collision.gameObject || !collision.gameObject->CompareTag(GRAB_TAG)) return;
    ColliderStay.Invoke(collision);
}

// BreakWeapon goes out before this method drops anything. Without a current model that event is
// all that happens: the holder is not marked broken and stays active.
void ColliderProxy::OnJointBreak(float) {
    BreakWeapon.Invoke();
    if (curColliderSize) Break();
}

void ColliderProxy::SetWeapon(EnemyWeaponType type) {
    ColliderSize* chosen = nullptr;
    for (const auto& ref : colliderSizeList) {
        if (ColliderSize* model = ref.get(); model && model->EnemyWeaponType == type) chosen = model;
    }
    for (const auto& ref : colliderSizeList) {
        if (ColliderSize* model = ref.get(); model && model != chosen) model->gameObject().SetActive(false);
    }
    // With no match the loop above has hidden every listed model, and the one kept here is shown
    // again below.
    if (chosen) curColliderSize = chosen;
    ColliderSize* model = curColliderSize.get();
    if (!model) return;
    isCollider = model->isCanReach;
    model->gameObject().SetActive(true);
    bool ownBox = model->sizePos == engine::Vec3(0);
    if (engine::BoxCollider* box = boxCollider.get()) {
        // A box of no size is no shape for the physics world: the holder's goes off unsized and
        // the model's own box stands in.
        if (ownBox) {
            box->SetEnabled(false);
        } else {
            box->SetCenter(model->centerPos);
            box->SetSize(model->sizePos);
            // A holder already broken off keeps its box disabled even if a weapon is set
            // afterwards.
            box->SetEnabled(!isBreak);
        }
    }
    // The model's own box is on only when sizePos is zero. With a sizePos of (0.2, 1, 0.2) the
    // holder's box takes that size and this one goes off.
    if (auto* own = model->gameObject().GetComponent<engine::BoxCollider>()) own->SetEnabled(ownBox);
}

std::vector<engine::Transform*> ColliderProxy::GetCurWeaponTR() const {
    if (ColliderSize* model = curColliderSize.get()) return model->GetBulletPos();
    return {};
}

void ColliderProxy::Break() {
    if (isBreak) return;
    // Set before the drop and the event, so a listener that calls Break again returns at once.
    isBreak = true;
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    if (ColliderSize* model = curColliderSize.get()) {
        // The model has to leave the holder before the holder is deactivated below; still a child,
        // it would be hidden too and its wait in SetBreak would end.
        Drop(*model);
    } else {
        engine::Log::Warning("ColliderProxy: " + gameObject().name() + " breaks without a weapon model; nothing drops");
    }
    SoundCueMgr::Instance().WeaponBreak();
    BreackAction.Invoke();
    gameObject().SetActive(false);
}

void ColliderProxy::Drop(ColliderSize& model) {
    model.SetBreak();
    engine::GameObject& go = model.gameObject();
    go.transform().SetParent(EnemyMgr::Instance().WeaponRoot.get(), true);
    // Set after reparenting, so the scale of one is relative to WeaponRoot and not to the old
    // holder.
    go.transform().SetLocalScale(engine::Vec3(1));
    engine::Rigidbody* body = go.GetComponent<engine::Rigidbody>();
    // Only a body added here takes over the holder's motion; a model that already has a rigidbody
    // keeps its own.
    if (!body) {
        body = go.AddComponent<engine::Rigidbody>();
        // It leaves the hand moving as the holder did.
        if (auto* holder = gameObject().GetComponent<engine::Rigidbody>()) {
            body->SetVelocity(holder->velocity());
            body->SetAngularVelocity(holder->angularVelocity());
        }
    }
    // SetWeapon turns this box off for a sized weapon, so it has to come back on now that the
    // holder's box no longer stands in for it.
    if (auto* own = go.GetComponent<engine::BoxCollider>()) own->SetEnabled(true);
    // The whole model, so a weapon hidden during a skill does not drop invisible.
    SetLayerRecursively(go, engine::Layers::NameToLayer(DROP_LAYER));
}

// After an earlier break the first call returns at once and only the joint is left to remove.
void ColliderProxy::EnmeyDeath() {
    Break();
    if (engine::FixedJoint* joint = fixedJoint.get()) scene().Destroy(joint);
}

}  // namespace game
