/*
 * Keeps a component's joint in the physics world in step with the component's life and settings.
 * LiveWorld guards use of the stored id: it must belong to the current world's serial and still be
 * valid there. Enabling reuses a live joint or makes one, disabling only switches it off, and a
 * new connected body or collision flag rebuilds it. Once destroyed_ or broken_ is set, MakeNative
 * builds nothing more.
 */
#include "engine/physics/joint.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Joint::~Joint() {
    // After OnDestroy the world's joint is already gone, so this only covers a component deleted
    // without it.
    if (PhysicsWorld* w = destroyed_ ? nullptr : LiveWorld()) w->DestroyJoint(id_);
}

PhysicsWorld* Joint::LiveWorld() const {
    ScenePhysics* sp = ScenePhysics::IfExists();
    if (!sp || worldSerial_ != sp->serial() || !sp->world().IsValid(id_)) return nullptr;
    return &sp->world();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    if (connectedBody_.get() == body) return;
    connectedBody_ = body;
    Remake();
}

void Joint::SetBreakForce(float newtons) {
    breakForce_ = newtons;
    if (PhysicsWorld* w = LiveWorld()) w->SetBreakForce(id_, newtons);
}

void Joint::SetEnableCollision(bool enable) {
    if (enableCollision_ == enable) return;
    enableCollision_ = enable;
    Remake();
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = LiveWorld()) {
        w->SetJointEnabled(id_, true);
    } else {
        MakeNative();
    }
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = LiveWorld()) w->SetJointEnabled(id_, false);
}

void Joint::OnDestroy() {
    destroyed_ = true;
    DestroyNative();
}

void Joint::Remake() {
    DestroyNative();
    // While disabled, no joint is left in the world; the next OnEnable makes it with the new
    // settings.
    if (isActiveAndEnabled()) MakeNative();
}

void Joint::MakeNative() {
    if (destroyed_ || broken_) return;
    Rigidbody* own = gameObject().GetComponent<Rigidbody>();
    if (!own) {
        Log::Error(std::string(TypeName()) + " on " + gameObject().name() + " needs a Rigidbody on its object; it holds nothing");
        return;
    }
    BodyId body = own->EnsureBody();
    // Stays a default id when no body is connected, which ties the joint to the world.
    BodyId connected;
    if (Rigidbody* other = connectedBody_.get()) connected = other->EnsureBody();
    ScenePhysics& sp = ScenePhysics::Instance();
    id_ = CreateNative(body, connected);
    worldSerial_ = sp.serial();
    if (!id_.IsNull()) sp.MapJoint(id_, *this);
}

void Joint::DestroyNative() {
    if (PhysicsWorld* w = LiveWorld()) w->DestroyJoint(id_);
    id_ = {};
}

void Joint::Broke(float force) {
    broken_ = true;
    // Cleared before the callbacks, so a setter called from OnJointBreak finds no live joint.
    id_ = {};  // the world has already let it go
    GameObject& object = gameObject();
    std::vector<Ref<Component>> receivers;
    // Callbacks may add or destroy components, so the loop runs over a copy of weak references and
    // skips those gone.
    for (auto& c : object.components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        if (Component* c = r.get()) c->OnJointBreak(force);
    }
    if (Ref<Component>(this)) object.scene().Destroy(this);
}

}  // namespace engine
