// physics/configurable_joint: a joint with locked, limited or free axes and angular drives that
// pull its body toward a target rotation, the component over ConfigurableJointDef (whose header
// states the conventions: frame, limits, rest · target⁻¹). Anchors are in the objects' local
// units. Main thread only.
#pragma once

#include "engine/physics/joint.h"

namespace engine {

class ConfigurableJoint : public Joint {
    FF_COMPONENT(ConfigurableJoint)

public:
    // The target in the joint's frame; written as given (normalised for the drive).
    const Quat& targetRotation() const { return settings_.targetRotation; }
    void SetTargetRotation(const Quat& target);
    const JointDrive& angularXDrive() const { return settings_.angularXDrive; }
    void SetAngularXDrive(const JointDrive& drive);
    const JointDrive& angularYZDrive() const { return settings_.angularYZDrive; }
    void SetAngularYZDrive(const JointDrive& drive);

    // The joint's settings as made; changing them other than through the setters above
    // takes effect when the joint is next made (SetConnectedBody, or a new enable after Remake).
    ConfigurableJointDef& settings() { return settings_; }
    const ConfigurableJointDef& settings() const { return settings_; }
    // Remakes the joint from settings(), taking the current poses as the new rest.
    void Rebuild() { Remake(); }

protected:
    JointId CreateNative(BodyId body, BodyId connected) override;

private:
    ConfigurableJointDef settings_;
};

}  // namespace engine
