/*
 * Keeps a jointed physics character upright, lets it go limp and stands it up again by switching
 * its joints between stiff and weak drives. Awake caches joints, bodies and rest targets by part
 * index, and the other methods work through those caches. Each Update takes input, predicts steps,
 * tests the ground and recomputes the centre of mass; each FixedUpdate turns the body and advances
 * legs and jumps. The balanced and isRagdoll flags tie these together: GroundCheck decides on
 * them, and ActivateRagdoll and DeactivateRagdoll change them along with the drives. Outside calls
 * such as Move, Rotate and Jump mainly set flags and targets that the updates act on.
 */
#include "game/player/ragdoll/apr_controller.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/physics.h"
#include "game/player/ragdoll/hand_contact.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "game/player/ragdoll/apr_input_mode.h"

namespace game {

using engine::Quat;
using engine::Vec3;

// Makes the fields settable by name. The strengths must have their values before Awake, which
// copies them into the drive presets.
REGISTER_COMPONENT(APRController)
    .Field("Root", &APRController::Root)
    .Field("Body", &APRController::Body)
    .Field("Head", &APRController::Head)
    .Field("UpperRightArm", &APRController::UpperRightArm)
    .Field("LowerRightArm", &APRController::LowerRightArm)
    .Field("UpperLeftArm", &APRController::UpperLeftArm)
    .Field("LowerLeftArm", &APRController::LowerLeftArm)
    .Field("UpperRightLeg", &APRController::UpperRightLeg)
    .Field("LowerRightLeg", &APRController::LowerRightLeg)
    .Field("UpperLeftLeg", &APRController::UpperLeftLeg)
    .Field("LowerLeftLeg", &APRController::LowerLeftLeg)
    .Field("RightFoot", &APRController::RightFoot)
    .Field("LeftFoot", &APRController::LeftFoot)
    .Field("RightHand", &APRController::RightHand)
    .Field("LeftHand", &APRController::LeftHand)
    .Field("COMP", &APRController::COMP)
    .Field("GrabRight", &APRController::GrabRight)
    .Field("GrabLeft", &APRController::GrabLeft)
    .Field("useControls", &APRController::useControls)
    .Field("forwardIsCameraDirection", &APRController::forwardIsCameraDirection)
    .Field("moveSpeed", &APRController::moveSpeed)
    .Field("turnSpeed", &APRController::turnSpeed)
    .Field("jumpForce", &APRController::jumpForce)
    .Field("autoGetUpWhenPossible", &APRController::autoGetUpWhenPossible)
    .Field("useStepPrediction", &APRController::useStepPrediction)
    .Field("balanceHeight", &APRController::balanceHeight)
    .Field("balanceStrength", &APRController::balanceStrength)
    .Field("coreStrength", &APRController::coreStrength)
    .Field("limbStrength", &APRController::limbStrength)
    .Field("StepDuration", &APRController::StepDuration)
    .Field("StepHeight", &APRController::StepHeight)
    .Field("FeetMountForce", &APRController::FeetMountForce)
    .Field("armReachStiffness", &APRController::armReachStiffness)
    .Field("canBeKnockoutByImpact", &APRController::canBeKnockoutByImpact)
    .Field("requiredForceToBeKO", &APRController::requiredForceToBeKO)
    .Field("canPunch", &APRController::canPunch)
    .Field("punchForce", &APRController::punchForce)
    .Field("ImpactForce", &APRController::ImpactForce);

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Not zero, so a limp joint still pulls weakly toward its target.
constexpr float kDriveOffSpring = 25;
// A root slower than this counts as still, both for standing up in GroundCheck and for resting in
// LyingOnGround.
constexpr float kGetUpSpeed = 1;
constexpr float kRestBeforeGetUp = 0.5f;  // game seconds a lying body rests before it gets up
constexpr float kGetUpTime = 2.0f;        // game seconds it may take to stand again
}  // namespace

// GatherParts has to run before StoreRestTargets, which reads the joints it caches.
void APRController::Awake() {
    cam = engine::Camera::main();
    BuildDrivePresets();
    GatherParts();
    StoreRestTargets();
}

// The presets hold copies of the strengths: changing limbStrength or another one later has no
// effect on the drives until this runs again.
void APRController::BuildDrivePresets() {
    BalanceOn = {balanceStrength, 0, kInfinity};
    PoseOn = {limbStrength, 0, kInfinity};
    CoreStiffness = {coreStrength, 0, kInfinity};
    ReachStiffness = {armReachStiffness, 0, kInfinity};
    DriveOff = {kDriveOffSpring, 0, kInfinity};
}

void APRController::GatherParts() {
    // The order is the part index used throughout: kRoot, kBody and the others must match their
    // places here. The hands come last, after kLeftFoot, which ComputeCenterOfMass relies on.
    APR_Parts = {Root, Body, Head, UpperRightArm, LowerRightArm, UpperLeftArm, LowerLeftArm, UpperRightLeg,
                 LowerRightLeg, UpperLeftLeg, LowerLeftLeg, RightFoot, LeftFoot,
                 RightHand ? engine::Ref<engine::GameObject>(&RightHand->gameObject()) : nullptr,
                 LeftHand ? engine::Ref<engine::GameObject>(&LeftHand->gameObject()) : nullptr};
    for (int i = 0; i < kPartCount; ++i) {
        engine::GameObject* part = APR_Parts[static_cast<size_t>(i)].get();
        // A missing part, joint or body leaves an empty reference; the helpers below check for
        // that, so an incomplete character is tolerated.
        joints_[static_cast<size_t>(i)] = part ? part->GetComponent<engine::ConfigurableJoint>() : nullptr;
        bodies_[static_cast<size_t>(i)] = part ? part->GetComponent<engine::Rigidbody>() : nullptr;
    }
}

void APRController::StoreRestTargets() {
    // These are the pose RestoreTarget returns to, so they must be read before anything moves a
    // target. A part without a joint stores the identity.
    for (int i = 0; i < kPartCount; ++i) restTargets[static_cast<size_t>(i)] = Target(i);
    rotateAngle = restTargets[kBody];
}

engine::ConfigurableJoint* APRController::Joint(int part) const { return joints_[static_cast<size_t>(part)].get(); }
engine::Rigidbody* APRController::BodyOf(int part) const { return bodies_[static_cast<size_t>(part)].get(); }

Quat APRController::Target(int part) const {
    engine::ConfigurableJoint* j = Joint(part);
    return j ? j->targetRotation() : engine::math::Identity();
}

void APRController::SetTarget(int part, const Quat& q) {
    if (engine::ConfigurableJoint* j = Joint(part)) j->SetTargetRotation(q);
}

void APRController::RestoreTarget(int part) { SetTarget(part, restTargets[static_cast<size_t>(part)]); }

// Both angular drives get the same values, so the joint is equally stiff about all its axes.
void APRController::SetDrive(int part, const engine::JointDrive& drive) {
    if (engine::ConfigurableJoint* j = Joint(part)) {
        j->SetAngularXDrive(drive);
        j->SetAngularYZDrive(drive);
    }
}

// The order matters: input sets the walk flags before the prediction reads them, and the
// prediction uses the balanced flag and the COMP position left by the previous frame.
void APRController::Update() {
    if (useControls) APRInputMode::EachFrame(*this);
    if (balanced && useStepPrediction) StepPrediction();
    if (!useStepPrediction && !WalkForward && !WalkBackward) ResetWalkCycle();
    GroundCheck();
    // Once a frame is enough: no body moves between the prediction and here.
    ComputeCenterOfMass();
}

void APRController::FixedUpdate() {
    float dt = engine::Time::kFixedDeltaTime;
    Turning(dt);
    LegCycle(dt);
    JumpUpdate(dt);
    // Input comes last, so whatever it changes for turning, legs or jumps takes effect in the next
    // step.
    if (useControls) APRInputMode::EachStep(*this, dt);
}

void APRController::ResetWalkCycle() {
    Step_R_timer = Step_L_timer = 0;
    StepRight = StepLeft = false;
    Alert_Leg_Right = Alert_Leg_Left = false;
}

// Decides from balance whether the body has to step. It compares world z only: with the centre of
// mass at 1.0 and the feet at 1.2 and 1.4 it walks backward, at 1.5 forward, and at 1.3, between
// the feet, neither.
void APRController::StepPrediction() {
    if (!WalkForward && !WalkBackward) ResetWalkCycle();
    engine::GameObject* comp = COMP.get();
    engine::GameObject* rf = RightFoot.get();
    engine::GameObject* lf = LeftFoot.get();
    if (!comp || !rf || !lf) return;
    float c = comp->transform().position().z;
    float r = rf->transform().position().z;
    float l = lf->transform().position().z;
    if (c < r && c < l) WalkBackward = true;
    else if (!isKeyDown) WalkBackward = false;
    if (c > r && c > l) WalkForward = true;
    else if (!isKeyDown) WalkForward = false;
}

// Averages the positions weighted by mass: a part of mass 2 at x = 0 and one of mass 1 at x = 3
// give x = 1. Parts without a body are skipped, and the hands lie beyond the loop's end.
void APRController::ComputeCenterOfMass() {
    Vec3 sum(0);
    float mass = 0;
    for (int i = 0; i <= kLeftFoot; ++i) {
        engine::Rigidbody* rb = BodyOf(i);
        if (!rb) continue;
        sum += rb->mass() * rb->position();  // the body's own pose: no walk up the parents
        mass += rb->mass();
    }
    // Avoids dividing by zero; the previous point then stays in use.
    if (mass <= 0) return;
    CenterOfMassPoint = sum / mass;
    if (engine::GameObject* comp = COMP.get()) comp->transform().SetPosition(CenterOfMassPoint);
}

// Chooses between standing and limp. Without ground the body goes limp. On the ground while
// jumping, in the air or reaching, only the drives are brought in line with the balanced flag.
// Otherwise a balanced body is kept stiff, and an unbalanced one stands up once it is slow enough.
void APRController::GroundCheck() {
    engine::GameObject* root = Root.get();
    if (!root) return;
    engine::Transform& t = root->transform();
    uint32_t mask = engine::Layers::GetMask({"Ground"});
    // The ray follows the root's own down axis for balanceHeight, so tilting far enough loses the
    // floor even when the body is close to it.
    bool grounded = engine::Physics::Raycast(t.position(), -t.up(), balanceHeight, mask, engine::QueryTriggers::Ignore);
    if (grounded) {
        restTime = getUpTime = 0;  // upright: the probe along the root finds the floor again
    } else {
        grounded = LyingOnGround(t.position(), mask);
    }
    if (!grounded) {
        balanced = false;
        // Drives are switched only on the change to limp; repeating it every frame would also undo
        // the leg drives SetWalk gives a limp body that walks.
        if (!isRagdoll) ActivateRagdoll();
        return;
    }
    if (inAir || isJumping || reachLeftAxisUsed || reachRightAxisUsed) {
        Synchronise();
        return;
    }
    if (balanced) {
        if (isRagdoll) DeactivateRagdoll();
        return;
    }
    float speed = RootSpeed();
    if (speed < kGetUpSpeed) {
        if (autoGetUpWhenPossible) {
            balanced = true;
            if (isRagdoll) DeactivateRagdoll();
        } else {
            // With automatic rising switched off, this is raised on every frame in which the body
            // is on the ground, slow and unbalanced, not just once per fall.
            FallDown.Invoke();
            Synchronise();
        }
    } else {
        Synchronise();
    }
}

float APRController::RootSpeed() const {
    engine::Rigidbody* rb = BodyOf(kRoot);
    // Without a root body the speed reads as 0, so the character counts as still.
    return rb ? engine::math::Magnitude(rb->velocity()) : 0;
}

// The probe along the root's down axis points sideways when the body lies on its back or side,
// so it never finds the floor there. A body that may get up and has lain still on the ground
// for a moment (a probe straight down finds it) is stood up, and counts as grounded for as long
// as getting up may take.
bool APRController::LyingOnGround(const Vec3& rootPosition, uint32_t groundMask) {
    float dt = engine::Time::deltaTime();
    bool floorBelow = autoGetUpWhenPossible &&
                      engine::Physics::Raycast(rootPosition, Vec3(0, -1, 0), balanceHeight, groundMask,
                                               engine::QueryTriggers::Ignore);
    if (!floorBelow) {
        // Losing the floor, or the permission to get up, discards both timers, and resting starts
        // from the beginning.
        restTime = getUpTime = 0;
        return false;
    }
    // The second phase, getting up. It reports ground until the time runs out; if the root's own
    // probe has still not found the floor, the body goes limp again and must rest anew. At 0.02
    // seconds a frame that is about 25 frames of rest followed by about 100 of rising.
    if (getUpTime > 0) {
        getUpTime -= dt;
        return getUpTime > 0;
    }
    // One frame at or above the speed limit sets the rest back to zero, so only unbroken stillness
    // counts.
    restTime = RootSpeed() < kGetUpSpeed ? restTime + dt : 0;
    if (restTime < kRestBeforeGetUp) return false;
    restTime = 0;
    getUpTime = kGetUpTime;
    return true;
}

// Brings the drives in line with balanced without changing that flag.
void APRController::Synchronise() {
    if (balanced && isRagdoll) DeactivateRagdoll();
    if (!balanced && !isRagdoll) ActivateRagdoll();
}

void APRController::ActivateRagdoll() {
    getUpTime = 0;  // knocked out or killed while getting up: down again
    isRagdoll = true;
    balanced = false;
    SetDrive(kRoot, DriveOff);
    SetDrive(kHead, DriveOff);
    // An arm that is reaching keeps its drives, so going limp does not interrupt the reach.
    if (!reachRightAxisUsed) {
        SetDrive(kUpperRightArm, DriveOff);
        SetDrive(kLowerRightArm, DriveOff);
    }
    if (!reachLeftAxisUsed) {
        SetDrive(kUpperLeftArm, DriveOff);
        SetDrive(kLowerLeftArm, DriveOff);
    }
    SetLegDrives(DriveOff);
}

void APRController::DeactivateRagdoll() {
    isRagdoll = false;
    balanced = true;
    // The root gets the balance strength that holds the character upright; head, arms and legs get
    // the limb strength. The body joint is left alone here and in ActivateRagdoll.
    SetDrive(kRoot, BalanceOn);
    SetDrive(kHead, PoseOn);
    if (!reachRightAxisUsed) {
        SetDrive(kUpperRightArm, PoseOn);
        SetDrive(kLowerRightArm, PoseOn);
    }
    if (!reachLeftAxisUsed) {
        SetDrive(kUpperLeftArm, PoseOn);
        SetDrive(kLowerLeftArm, PoseOn);
    }
    SetLegDrives(PoseOn);
    ResetPose = true;
}

void APRController::SetLegDrives(const engine::JointDrive& drive) {
    for (int part : {kUpperRightLeg, kLowerRightLeg, kUpperLeftLeg, kLowerLeftLeg, kRightFoot, kLeftFoot}) {
        SetDrive(part, drive);
    }
}

void APRController::Move(int dir, const Vec3& dirMove, float speed) {
    if (dir != 0) {
        if (engine::Rigidbody* rb = BodyOf(kRoot)) {
            Vec3 v = rb->velocity();
            float s = static_cast<float>(dir) * speed;
            // The vertical speed is kept so that falling and jumping go on undisturbed. With dir
            // -1, speed 3 and dirMove (0, 0, 1) the z velocity becomes -3. dirMove is not
            // normalised, so its length scales the speed; dir 0 leaves the velocity as it is and
            // only ends the walk.
            rb->SetVelocity({dirMove.x * s, v.y, dirMove.z * s});
        }
    }
    SetWalk(dir);
}

void APRController::SetWalk(int dir) {
    if (dir != 0) {
        bool forward = dir >= 1;
        bool already = forward ? WalkForward : WalkBackward;
        // The walk latches: while moveAxisUsed is set further calls change nothing, so going from
        // 1 to -1 takes a call with 0 in between.
        if (already || moveAxisUsed) return;
        WalkForward = forward;
        WalkBackward = !forward;
        isKeyDown = moveAxisUsed = true;
        // A limp body gets stiff legs for as long as it is told to walk; the stop below loosens
        // them again.
        if (isRagdoll) SetLegDrives(PoseOn);
        return;
    }
    // A stop always ends a forward walk, but a backward one only if it was commanded; a backward
    // walk started by StepPrediction is left for it to end.
    if (WalkForward || (WalkBackward && moveAxisUsed)) {
        WalkForward = WalkBackward = false;
        isKeyDown = moveAxisUsed = false;
        if (isRagdoll) SetLegDrives(DriveOff);
    }
}

// Only stores the heading, ignoring any slope in dirMove; RotateAtOnce also applies it to the root
// joint.
void APRController::Rotate(const Vec3& dirMove) {
    Vec3 flat(dirMove.x, 0, dirMove.z);
    // Straight up or down (or nothing) has no heading: the identity, as a zero look would give.
    rotateAngle = engine::math::Magnitude(flat) < 1e-6f ? engine::math::Identity() : engine::math::LookRotation(flat);
}

void APRController::RotateAtOnce(const Vec3& dirMove) {
    Rotate(dirMove);
    // The joint takes the inverse of the facing wanted, so the stored angle is inverted before it
    // is set.
    SetTarget(kRoot, glm::inverse(rotateAngle));
}

// Freezes every body, inactive children included, until Reset makes them movable again.
void APRController::Lock() {
    for (engine::Rigidbody* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) rb->SetKinematic(true);
    if (engine::GameObject* root = Root.get()) root->transform().SetLocalPosition(Vec3(0));
}

void APRController::PlayerLanded() {
    // Contact while a jump is pending or under way does not count as a landing, so the ground
    // touched at take-off does not end the jump.
    if (inAir && !isJumping && !jumping) {
        inAir = false;
        ResetPose = true;
    }
}

// Puts the character back into its rest pose and makes it movable again after Lock. The drives are
// stiffened whatever the earlier state, and the final Move with 0 clears a walk still latched. A
// null reset point keeps the current position.
void APRController::Reset(engine::Transform* resetPoint) {
    if (resetPoint) transform().SetPosition(resetPoint->position());
    for (int i = 0; i < kPartCount; ++i) RestoreTarget(i);
    for (engine::Rigidbody* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) rb->SetKinematic(false);
    DeactivateRagdoll();
    Move(0, Vec3(0), 0);
}

void APRController::Jump(float force) {
    jumpForce = force;
    if (jumpAxisUsed) return;
    if (balanced && !inAir) jumping = true;
    // From the ground an unbalanced body is only stood up: jumping stays unset, so the leap itself
    // needs another call once jumpAxisUsed has been cleared.
    if (!balanced) DeactivateRagdoll();
    jumpAxisUsed = true;
}

}  // namespace game
