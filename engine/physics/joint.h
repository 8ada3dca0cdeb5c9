// physics/joint: the base of the joint components. A joint ties the
// Rigidbody on its own object to connectedBody (or to the world when that is empty). When its
// break force is exceeded the joint's object gets OnJointBreak(breakForce) and the joint
// component is destroyed. Main thread only.
#pragma once

#include <limits>

#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);  // remakes the joint
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    JointId jointId() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The world holding this joint, or null when it has none there.
    PhysicsWorld* LiveWorld() const;
    // Makes the world's joint between the two bodies; a null id when it cannot.
    virtual JointId CreateNative(BodyId body, BodyId connected) = 0;
    void Remake();

private:
    friend class ScenePhysics;
    void MakeNative();
    void DestroyNative();
    // The world broke it: OnJointBreak to the object's components, then this component goes.
    void Broke(float force);

    Ref<Rigidbody> connectedBody_;
    float breakForce_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
    JointId id_;
    uint64_t worldSerial_ = 0;
    bool destroyed_ = false;
    bool broken_ = false;
};

}  // namespace engine
