/*
 * Registers the fixed joint component and creates its native joint from the two bodies, break
 * force and collision flag; the joint has no settings of its own.
 */
#include "engine/physics/fixed_joint.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"

namespace engine {

JointId FixedJoint::CreateNative(BodyId body, BodyId connected) {
    FixedJointDef def;
    def.body = body;
    def.connectedBody = connected;
    def.breakForce = breakForce();
    def.enableCollision = enableCollision();
    // No anchor or pose is passed here; the definition's other fields keep their defaults.
    return ScenePhysics::Instance().world().CreateFixedJoint(def);
}

REGISTER_COMPONENT(FixedJoint)
    .Property("connectedBody", [](const Joint& j) { return Ref<Rigidbody>(j.connectedBody()); },
              [](Joint& j, const Ref<Rigidbody>& body) { j.SetConnectedBody(body.get()); })
    .Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce)
    .Property("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);

}  // namespace engine
