// physics/fixed_joint: a joint that holds its body fixed to the connected body (or to the world)
// at their placement when it is made, until its break force is exceeded. Main thread only.
#pragma once

#include "engine/physics/joint.h"

namespace engine {

class FixedJoint : public Joint {
    FF_COMPONENT(FixedJoint)

protected:
    JointId CreateNative(BodyId body, BodyId connected) override;
};

}  // namespace engine
