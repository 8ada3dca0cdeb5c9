// The active ragdoll: keeps a character of fifteen jointed bodies upright with joint drives,
// walks it by the root's velocity and a timed leg cycle, turns it by the root joint's target,
// swings its arms for punches and lets it go limp when it loses the ground.
// Game time throughout; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"
#include "game/player/ragdoll/punch_type.h"

namespace engine {
class Camera;
class AudioSource;
struct AudioClip;
}  // namespace engine

namespace game {

class HandContact;

class APRController : public engine::Component {
    FF_COMPONENT(APRController)
public:
    static constexpr int kPartCount = 15;
    enum PartIndex {
        kRoot, kBody, kHead, kUpperRightArm, kLowerRightArm, kUpperLeftArm, kLowerLeftArm, kUpperRightLeg,
        kLowerRightLeg, kUpperLeftLeg, kLowerLeftLeg, kRightFoot, kLeftFoot, kRightHand, kLeftHand
    };

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Operations the character code calls.
    void Move(int dir, const engine::Vec3& dirMove, float speed);
    void Rotate(const engine::Vec3& dirMove);
    // Rotate, with the root's target set at once instead of turned to over the next steps: for a
    // character just placed facing that way, which would otherwise be spun from the world's
    // forward to its heading.
    void RotateAtOnce(const engine::Vec3& dirMove);
    // The walk flags of Move without touching the velocity: 1 forward, -1 backward, 0 stop.
    void SetWalk(int dir);
    void Punch(PunchType punchType);
    void PunchDown(PunchType punchType);
    void PunchNotDown(PunchType punchType, float heigh);
    void PunchNotDown(PunchType punchType, bool isPlayer);
    void Lock();
    void ActivateRagdoll();
    void DeactivateRagdoll();
    void PlayerLanded();
    void Reset(engine::Transform* resetPoint);
    void Jump(float force);
    const std::array<engine::Ref<engine::GameObject>, kPartCount>& Parts() const { return APR_Parts; }
    engine::Vec3 CenterOfMass() const { return CenterOfMassPoint; }

    // Parts, set on the template.
    engine::Ref<engine::GameObject> Root, Body, Head, UpperRightArm, LowerRightArm, UpperLeftArm, LowerLeftArm,
        UpperRightLeg, LowerRightLeg, UpperLeftLeg, LowerLeftLeg, RightFoot, LeftFoot;
    engine::Ref<engine::Rigidbody> RightHand, LeftHand;
    engine::Ref<engine::GameObject> COMP;
    engine::Ref<HandContact> GrabRight, GrabLeft;
    engine::Ref<engine::AudioSource> SoundSource;
    std::vector<std::string> Impacts, Hits;  // clip resource names

    // Settings.
    bool useControls = true;
    std::string forwardBackward = "Vertical";
    std::string leftRight = "Horizontal";
    std::string jump = "Jump";
    std::string reachLeft = "Fire1";
    std::string reachRight = "Fire2";
    std::string punchLeft = "q";
    std::string punchRight = "e";
    std::string thisPlayerLayer = "Player_1";
    bool forwardIsCameraDirection = true;
    float moveSpeed = 10;
    float turnSpeed = 6;
    float jumpForce = 18;
    bool autoGetUpWhenPossible = true;
    bool useStepPrediction = true;
    float balanceHeight = 2.5f;
    float balanceStrength = 5000;
    float coreStrength = 1500;
    float limbStrength = 500;
    float StepDuration = 0.2f;
    float StepHeight = 1.7f;
    float FeetMountForce = 25;
    float reachSensitivity = 25;
    float armReachStiffness = 2000;
    bool canBeKnockoutByImpact = true;
    float requiredForceToBeKO = 20;
    bool canPunch = true;
    float punchForce = 15;
    float ImpactForce = 10;

    // State.
    bool balanced = true;
    bool isRagdoll = false;
    bool WalkForward = false, WalkBackward = false;
    bool StepRight = false, StepLeft = false;
    bool Alert_Leg_Right = false, Alert_Leg_Left = false;
    float Step_R_timer = 0, Step_L_timer = 0;
    bool isKeyDown = false, moveAxisUsed = false;
    bool jumping = false, isJumping = false, inAir = false, jumpAxisUsed = false;
    float timer = 0;
    bool ResetPose = false;
    bool punchingRight = false, punchingLeft = false;
    bool reachLeftAxisUsed = false, reachRightAxisUsed = false;
    float MouseYAxisBody = 0, MouseYAxisArms = 0;
    engine::Vec3 Direction{0};
    engine::Vec3 CenterOfMassPoint{0};
    engine::Ref<engine::Camera> cam;
    // Getting up from lying on the ground: game seconds lain still, and seconds left to stand.
    float restTime = 0, getUpTime = 0;

    Delegate<> punchStartCallBack;
    Delegate<> punchCompleteCallBack;
    Delegate<> FallDown;

    // Rest targets, stored at creation.
    std::array<engine::Quat, kPartCount> restTargets{};
    engine::Quat rotateAngle = engine::math::Identity();

    engine::JointDrive BalanceOn, PoseOn, CoreStiffness, ReachStiffness, DriveOff;

    // Joint and body of part i (null when the template lacks it).
    engine::ConfigurableJoint* Joint(int part) const;
    engine::Rigidbody* BodyOf(int part) const;

private:
    friend class APRInputMode;
    void BuildDrivePresets();
    void GatherParts();
    void StoreRestTargets();
    void StepPrediction();
    void ResetWalkCycle();
    void GroundCheck();
    bool LyingOnGround(const engine::Vec3& rootPosition, uint32_t groundMask);
    float RootSpeed() const;
    void Synchronise();
    void ComputeCenterOfMass();
    void SetDrive(int part, const engine::JointDrive& drive);
    void SetTarget(int part, const engine::Quat& q);
    engine::Quat Target(int part) const;
    void RestoreTarget(int part);

    void Turning(float dt);
    void LegCycle(float dt);
    void JumpUpdate(float dt);
    void PushFootDown(int foot, float dt);
    void Raise(int part, float k);
    void EaseToRest(int part, float factor);
    void StartRightStep();
    void StartLeftStep();
    void SetLegDrives(const engine::JointDrive& drive);

    engine::Routine CoRestoreArm(PunchType punchType, bool raiseStart);

    std::array<engine::Ref<engine::GameObject>, kPartCount> APR_Parts;
    std::array<engine::Ref<engine::ConfigurableJoint>, kPartCount> joints_{};
    std::array<engine::Ref<engine::Rigidbody>, kPartCount> bodies_{};
};

}  // namespace game
