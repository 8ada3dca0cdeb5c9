/*
 * Connects the joint component to the physics world and to component templates. Its values live in
 * settings_, with anchors in object-local units; CreateNative copies them into a definition,
 * scales the anchors and asks the world for a joint. The target and drive setters store their
 * value first and then pass it to the live world, if there is one, while the properties registered
 * through Setting only change what the next creation reads. Registration runs from a static
 * initialiser, and FieldCodec carries drives to and from JSON.
 */
#include "engine/physics/configurable_joint.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/scene/game_object.h"

namespace engine {

// A drive in a template: {"positionSpring": 500, "positionDamper": 0, "maximumForce": 1e30};
// a missing or huge maximumForce means no cap.
template <>
struct FieldCodec<JointDrive> {
    // Parses into a local drive and assigns it only at the end, so a field of the wrong type
    // leaves out untouched. An absent key keeps JointDrive's default, and unknown keys are
    // ignored.
    static bool Read(const Json& j, JointDrive& out, FieldContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected a drive object");
        JointDrive d;
        auto number = [&](const char* key, float& to) {
            if (!j.contains(key)) return true;
            if (!j[key].is_number()) return ctx.Fail(std::string(key) + ": expected number");
            to = j[key].get<float>();
            return true;
        };
        if (!number("positionSpring", d.positionSpring) || !number("positionDamper", d.positionDamper) ||
            !number("maximumForce", d.maximumForce))
            return false;
        if (d.maximumForce >= 1e30f) d.maximumForce = std::numeric_limits<float>::infinity();
        out = d;
        return true;
    }
    static Json Write(const JointDrive& d, FieldContext&) {
        Json j = {{"positionSpring", d.positionSpring}, {"positionDamper", d.positionDamper}};
        // JSON has no number for infinity, so an uncapped drive is written without this key.
        if (std::isfinite(d.maximumForce)) j["maximumForce"] = d.maximumForce;
        return j;
    }
};

// Storing the value first means a joint made later starts with it, even when there is no live
// world to update now.
void ConfigurableJoint::SetTargetRotation(const Quat& target) {
    settings_.targetRotation = target;
    if (PhysicsWorld* w = LiveWorld()) w->SetTargetRotation(jointId(), target);
}

void ConfigurableJoint::SetAngularXDrive(const JointDrive& drive) {
    settings_.angularXDrive = drive;
    // The world takes both drives in one call, so the unchanged one is passed along from
    // settings_; SetAngularYZDrive does the same.
    if (PhysicsWorld* w = LiveWorld()) w->SetAngularDrives(jointId(), settings_.angularXDrive, settings_.angularYZDrive);
}

void ConfigurableJoint::SetAngularYZDrive(const JointDrive& drive) {
    settings_.angularYZDrive = drive;
    if (PhysicsWorld* w = LiveWorld()) w->SetAngularDrives(jointId(), settings_.angularXDrive, settings_.angularYZDrive);
}

JointId ConfigurableJoint::CreateNative(BodyId body, BodyId connected) {
    // Works on a copy, so settings_ keeps its unscaled anchors and remaking the joint does not
    // apply the scale twice. Break force and collision flag come from the Joint base and replace
    // whatever settings_ holds for them.
    ConfigurableJointDef d = settings_;
    d.body = body;
    d.connectedBody = connected;
    d.breakForce = breakForce();
    d.enableCollision = enableCollision();
    // Anchors are in the objects' local units.
    d.anchor *= transform().lossyScale();
    // Each anchor uses the scale of its own object: at scale 2 an anchor of (0, 0.5, 0) becomes
    // (0, 1, 0). Without a connected body the connected anchor is passed on unscaled.
    if (Rigidbody* other = connectedBody()) d.connectedAnchor *= other->transform().lossyScale();
    return ScenePhysics::Instance().world().CreateConfigurableJoint(d);
}

namespace {


// Exposes one field of the definition as a property. The member pointer is captured by value, so
// the accessors stay valid after this call returns. Writing goes straight to settings() and does
// not reach a joint that already exists.
template <class V>
void Setting(ComponentRegistration<ConfigurableJoint>& r, const char* name, V ConfigurableJointDef::*member) {
    r.Property(
        name, [member](const ConfigurableJoint& j) { return j.settings().*member; },
        [member](ConfigurableJoint& j, const V& v) { j.settings().*member = v; });
}

bool RegisterConfigurableJoint() {
    auto& r = RegisterComponent<ConfigurableJoint>();
    r.Property("connectedBody", [](const Joint& j) { return Ref<Rigidbody>(j.connectedBody()); },
               [](Joint& j, const Ref<Rigidbody>& body) { j.SetConnectedBody(body.get()); })
        .Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce)
        .Property("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);
    Setting(r, "anchor", &ConfigurableJointDef::anchor);
    Setting(r, "connectedAnchor", &ConfigurableJointDef::connectedAnchor);
    Setting(r, "autoConfigureConnectedAnchor", &ConfigurableJointDef::autoConfigureConnectedAnchor);
    Setting(r, "axis", &ConfigurableJointDef::axis);
    Setting(r, "secondaryAxis", &ConfigurableJointDef::secondaryAxis);
    Setting(r, "xMotion", &ConfigurableJointDef::xMotion);
    Setting(r, "yMotion", &ConfigurableJointDef::yMotion);
    Setting(r, "zMotion", &ConfigurableJointDef::zMotion);
    Setting(r, "angularXMotion", &ConfigurableJointDef::angularXMotion);
    Setting(r, "angularYMotion", &ConfigurableJointDef::angularYMotion);
    Setting(r, "angularZMotion", &ConfigurableJointDef::angularZMotion);
    Setting(r, "linearLimit", &ConfigurableJointDef::linearLimit);
    Setting(r, "lowAngularXLimit", &ConfigurableJointDef::lowAngularXLimit);
    Setting(r, "highAngularXLimit", &ConfigurableJointDef::highAngularXLimit);
    Setting(r, "angularYLimit", &ConfigurableJointDef::angularYLimit);
    Setting(r, "angularZLimit", &ConfigurableJointDef::angularZLimit);
    Setting(r, "projectionMode", &ConfigurableJointDef::projectionMode);
    Setting(r, "projectionDistance", &ConfigurableJointDef::projectionDistance);
    Setting(r, "projectionAngle", &ConfigurableJointDef::projectionAngle);
    // These go through the setters instead of Setting, so that a change also reaches the live
    // joint.
    r.Property("targetRotation", &ConfigurableJoint::targetRotation, &ConfigurableJoint::SetTargetRotation)
        .Property("angularXDrive", &ConfigurableJoint::angularXDrive, &ConfigurableJoint::SetAngularXDrive)
        .Property("angularYZDrive", &ConfigurableJoint::angularYZDrive, &ConfigurableJoint::SetAngularYZDrive);
    return true;
}

// Initialising this constant is what runs the registration; the returned value itself carries no
// information.
[[maybe_unused]] const bool kConfigurableJointRegistered = RegisterConfigurableJoint();

}  // namespace
}  // namespace engine
