// physics/rigidbody: the scene component that gives its object a body in the physics world.
// After each step a dynamic body's pose is written into the object's world transform; a
// kinematic body follows its transform (or MovePosition) with the matching velocity; moving a
// dynamic body's transform from code teleports it. Main thread only.
#pragma once

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody : public Component {
    FF_COMPONENT(Rigidbody)

public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Settings (kept while the body is away and given to it when it is made).
    float mass() const { return mass_; }
    void SetMass(float kilograms);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // State; zero while the object has never been active.
    Vec3 velocity() const;  // m/s
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // rad/s
    void SetAngularVelocity(const Vec3& velocity);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic: where the body goes during the next step (pushing what is in the way); the
    // transform follows after the step. Dynamic: a teleport.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // Engine side: the body in the current world, made now if it is missing.
    BodyId EnsureBody();
    BodyId bodyId() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ScenePhysics;
    friend class PoseInterpolation;
    BodyDef Definition() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;

    BodyId body_;
    uint64_t worldSerial_ = 0;  // the world body_ belongs to
    bool destroyed_ = false;
    // The world pose last written into the transform; a different one means code moved it.
    Vec3 writtenPosition_{0};
    Quat writtenRotation_ = math::Identity();
    // Placement cached for the sync pass numbered syncPass_ (see ScenePhysics).
    uint64_t syncPass_ = 0;
    Vec3 syncPosition_{0}, syncScale_{1};
    Quat syncRotation_ = math::Identity();
    // Parents above the transform, as of the scene's structure version depthAt_.
    int depth_ = 0;
    uint64_t depthAt_ = ~uint64_t{0};
    // Its track in the pose interpolation's history (checked against the track's own body).
    uint32_t interpolationSlot_ = ~uint32_t{0};
    bool hasMoveTarget_ = false;
    Vec3 movePosition_{0};
    Quat moveRotation_ = math::Identity();
};

}  // namespace engine
