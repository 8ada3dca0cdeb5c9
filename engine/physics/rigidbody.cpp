/*
 * Keeps a component's settings and poses beside an optional body in the physics world, and passes
 * each change on to that body when there is one. EnsureBody makes the body from the stored
 * settings and the transform; OnEnable and OnDisable switch it on and off, and OnDestroy removes
 * it. A body id counts only together with the serial of the world it was made in, so accesses go
 * through WorldOf, and without a live body a setter only stores its value. Move requests are just
 * recorded here as a target pose.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/physics/scene_physics.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// The world holding this body, or null when it has none there (never made, or an old world).
PhysicsWorld* WorldOf(BodyId body, uint64_t serial) {
    ScenePhysics* sp = ScenePhysics::IfExists();
    // The serial is compared before the id is looked up, because an id means something only in the
    // world that issued it.
    if (!sp || body.IsNull() || serial != sp->serial() || !sp->world().IsValid(body)) return nullptr;
    return &sp->world();
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Normally gone in OnDestroy; this covers a component freed without it.
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->DestroyBody(body_);
}

// The pose is left out; EnsureBody fills it in from the transform just before the body is made.
BodyDef Rigidbody::Definition() const {
    BodyDef def;
    def.type = isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
    def.mass = mass_;
    def.drag = drag_;
    def.angularDrag = angularDrag_;
    def.useGravity = useGravity_;
    def.freezeRotation = freezeRotation_;
    return def;
}

BodyId Rigidbody::EnsureBody() {
    // Once OnDestroy has run, no call can make a new body for this component.
    if (destroyed_) return {};
    if (WorldOf(body_, worldSerial_)) return body_;
    ScenePhysics& sp = ScenePhysics::Instance();
    BodyDef def = Definition();
    def.position = transform().position();
    def.rotation = transform().rotation();
    body_ = sp.world().CreateBody(def);
    worldSerial_ = sp.serial();
    writtenPosition_ = def.position;
    writtenRotation_ = def.rotation;
    // A body made while its object is inactive starts disabled, and OnEnable later takes that as
    // its sign to place it afresh.
    if (!gameObject().activeInHierarchy()) sp.world().SetBodyEnabled(body_, false);
    sp.Track(*this);
    return body_;
}

BodyId Rigidbody::bodyId() const { return WorldOf(body_, worldSerial_) ? body_ : BodyId{}; }

void Rigidbody::OnEnable() {
    BodyId id = EnsureBody();
    PhysicsWorld& w = ScenePhysics::Instance().world();
    // A body just made for an active object is already enabled and placed, so this block is
    // skipped for it.
    if (!w.IsBodyEnabled(id)) {
        // Back from inactivity (a pooled object taken again): start where the object now is.
        writtenPosition_ = transform().position();
        writtenRotation_ = transform().rotation();
        // Pose and velocities are set before the body is enabled, so it never takes part with the
        // motion it had when it was put away.
        w.SetPose(id, writtenPosition_, writtenRotation_);
        w.SetVelocity(id, Vec3(0));
        w.SetAngularVelocity(id, Vec3(0));
        w.SetBodyEnabled(id, true);
    }
    ScenePhysics::Instance().AdoptColliders(*this);
}

// The body is kept and only switched off, so its id stays valid and the setters still reach it.
void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetBodyEnabled(body_, false);
}

void Rigidbody::OnDestroy() {
    // Set first, so that EnsureBody already refuses to make a body while the colliders are being
    // released.
    destroyed_ = true;
    ScenePhysics* sp = ScenePhysics::IfExists();
    if (!sp) return;
    sp->ReleaseColliders(*this);
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->DestroyBody(body_);
    // With the id cleared, the destructor finds nothing left to destroy.
    body_ = {};
}

// ---- settings

void Rigidbody::SetMass(float kilograms) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity passes it and needs the second test.
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Log::Warning("Rigidbody on " + gameObject().name() + ": mass " + std::to_string(kilograms) +
                     " is not positive; kept " + std::to_string(mass_));
        return;
    }
    mass_ = kilograms;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetMass(body_, mass_);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetDrag(body_, drag_);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetAngularDrag(body_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetUseGravity(body_, use);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetKinematic(body_, kinematic);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetFreezeRotation(body_, freeze);
}

// ---- state

Vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetVelocity(body_) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetVelocity(body_, v);
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetAngularVelocity(body_) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->SetAngularVelocity(body_, v);
}

// Reads the physics world's pose, which can differ from the transform's, and falls back to the
// transform when there is no body.
Vec3 Rigidbody::position() const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetPosition(body_) : transform().position();
}

Quat Rigidbody::rotation() const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetRotation(body_) : transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetWorldCenterOfMass(body_) : transform().position();
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    PhysicsWorld* w = WorldOf(body_, worldSerial_);
    return w ? w->GetPointVelocity(body_, worldPoint) : Vec3(0);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->AddForce(body_, force, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->AddForceAtPosition(body_, force, worldPoint, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(body_, worldSerial_)) w->AddTorque(body_, torque, mode);
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!math::IsFinite(p)) return;
    // The first move request fills the other half of the target from the current pose.
    // MovePosition alone therefore keeps the rotation, and a MoveRotation after it keeps the
    // position asked for.
    if (!hasMoveTarget_) moveRotation_ = rotation();
    movePosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
    // A quaternion this short has no usable direction, and normalizing it would divide by almost
    // zero.
    if (!math::IsFinite(q) || glm::length(q) < 1e-6f) return;
    if (!hasMoveTarget_) movePosition_ = position();
    moveRotation_ = glm::normalize(q);
    hasMoveTarget_ = true;
}

// Properties go through the setters, so a loaded mass of -1 is refused just as one set from code
// is.
REGISTER_COMPONENT(Rigidbody)
    .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
    .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
    .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
    .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
    .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic)
    .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);

}  // namespace engine
