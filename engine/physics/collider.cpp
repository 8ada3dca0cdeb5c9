/*
 * Carries a collider's settings and enabled state into the physics world through ScenePhysics.
 * Setters mark the definition dirty and refresh it at once if the collider is in the current
 * world. OnEnable attaches the collider or switches it back on, OnDisable only switches it off,
 * and OnDestroy detaches it.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"

namespace engine {

Collider::~Collider() {
    ScenePhysics* sp = ScenePhysics::IfExists();
    // Skipped when OnDestroy has already detached it.
    if (sp && !destroyed_) sp->DetachCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return owner_.get(); }

void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetTriggerLayers(uint32_t layerMask) {
    triggerLayers_ = layerMask;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    defDirty_ = true;
    ScenePhysics* sp = ScenePhysics::IfExists();
    // An id counts only in the world whose serial it was stored with; otherwise just the dirty
    // flag is left set.
    if (sp && !id_.IsNull() && worldSerial_ == sp->serial()) sp->RefreshCollider(*this);
}

void Collider::OnEnable() {
    ScenePhysics& sp = ScenePhysics::Instance();
    // Attaches anew when there is no id, or it is from another world or no longer valid.
    if (id_.IsNull() || worldSerial_ != sp.serial() || !sp.world().IsValid(id_)) {
        sp.AttachCollider(*this);
        return;
    }
    sp.world().SetColliderEnabled(id_, true);
    sp.RefreshCollider(*this);
}

void Collider::OnDisable() {
    ScenePhysics* sp = ScenePhysics::IfExists();
    if (sp && worldSerial_ == sp->serial()) sp->world().SetColliderEnabled(id_, false);
}

void Collider::OnDestroy() {
    destroyed_ = true;
    if (ScenePhysics* sp = ScenePhysics::IfExists()) sp->DetachCollider(*this);
}

}  // namespace engine
