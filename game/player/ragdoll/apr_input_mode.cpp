/*
 * Turns polled axes and keys into velocities, joint targets and drives on an APRController, which
 * holds all the state these static methods use. EachFrame handles walking, punching and reaching,
 * and EachStep turns the root, resets the pose and then jumps. Reaching has to follow Punching
 * because it reads the punching flags just set. Letting go of a reach only sets ResetPose, which
 * PoseReset acts on in a later step.
 */
#include "game/player/ragdoll/apr_input_mode.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

using engine::Input;
using engine::Quat;
using engine::Vec3;
using P = APRController;

namespace {
// Takes the parts as x, y, z, w, while the constructor wants w first.
Quat Q(float x, float y, float z, float w) { return Quat(w, x, y, z); }
constexpr float kReleaseRestoreDelay = 0.3f;
}  // namespace

void APRInputMode::EachFrame(APRController& c) {
    // Reaching is polled in the air too, so an axis released there still gives the arm its normal
    // drive back.
    if (!c.inAir) {
        Movement(c);
        if (c.canPunch) Punching(c);
    }
    Reaching(c);
}

void APRInputMode::EachStep(APRController& c, float dt) {
    Turning(c, dt);
    PoseReset(c);
    Jumping(c);
}

void APRInputMode::Movement(APRController& c) {
    engine::Rigidbody* root = c.BodyOf(P::kRoot);
    if (!root) return;
    float side = Input::GetAxis(c.leftRight);
    float fwd = Input::GetAxis(c.forwardBackward);
    Vec3 v = root->velocity();
    if (c.forwardIsCameraDirection) {
        Vec3 dir = root->transform().rotation() * Vec3(side, 0, fwd);
        dir.y = 0;
        c.Direction = dir;
        Vec3 goal(dir.x * c.moveSpeed, v.y, dir.z * c.moveSpeed);
        // Covers 80% of the gap to the goal each frame: from rest, full forward input at moveSpeed
        // 10 gives an upright root 8, then 9.6 if nothing else acts. The goal carries the current
        // v.y, so falling is not slowed.
        root->SetVelocity(engine::math::Lerp(v, goal, 0.8f));
        c.SetWalk(side != 0 || fwd != 0 ? 1 : 0);
        return;
    }
    Vec3 f = root->transform().forward() * fwd * c.moveSpeed;
    root->SetVelocity({f.x, v.y, f.z});
    c.SetWalk(fwd > 0 ? 1 : (fwd < 0 ? -1 : 0));
}

void APRInputMode::Punching(APRController& c) {
    struct Side {
        const std::string& key;
        bool& punching;
        int upper, lower, hand;
        Quat windBody, windUpper, windLower, strikeBody, strikeUpper, strikeLower;
    };
    Side sides[] = {
        {c.punchRight, c.punchingRight, P::kUpperRightArm, P::kLowerRightArm, P::kRightHand, Q(-0.15f, -0.15f, 0, 1),
         Q(-0.62f, -0.51f, 0.02f, 1), Q(1.31f, 0.5f, -0.5f, 1), Q(-0.15f, 0.15f, 0, 1), Q(0.74f, 0.04f, 0, 1),
         Q(0.2f, 0, 0, 1)},
        {c.punchLeft, c.punchingLeft, P::kUpperLeftArm, P::kLowerLeftArm, P::kLeftHand, Q(-0.15f, 0.15f, 0, 1),
         Q(0.62f, -0.51f, 0.02f, 1), Q(-1.31f, 0.5f, 0.5f, 1), Q(-0.15f, -0.15f, 0, 1), Q(-0.74f, 0.04f, 0, 1),
         Q(-0.2f, 0, 0, 1)},
    };
    for (Side& s : sides) {
        if (Input::GetKey(s.key)) {
            s.punching = true;
            c.SetTarget(P::kBody, s.windBody);
            c.SetTarget(s.upper, s.windUpper);
            c.SetTarget(s.lower, s.windLower);
        } else if (s.punching) {
            // Clearing the flag makes the strike and its impulses happen once per release.
            s.punching = false;
            c.SetTarget(P::kBody, s.strikeBody);
            c.SetTarget(s.upper, s.strikeUpper);
            c.SetTarget(s.lower, s.strikeLower);
            Vec3 push = (c.Root ? c.Root->transform().forward() : engine::math::kForward) * c.punchForce;
            if (engine::Rigidbody* hand = c.BodyOf(s.hand)) hand->AddForce(push, engine::ForceMode::Impulse);
            if (engine::Rigidbody* body = c.BodyOf(P::kBody)) body->AddForce(push, engine::ForceMode::Impulse);
            bool right = s.upper == P::kUpperRightArm;
            // The controller and side are parameters because a coroutine copies those into its
            // frame, whereas captures would die with the temporary lambda.
            c.StartCoroutine(
                [](APRController* self, bool isRight) -> engine::Routine {
                    co_await engine::WaitForSeconds{kReleaseRestoreDelay};
                    // A key pressed again within the delay has wound the arm up anew, and
                    // restoring would undo that pose.
                    bool heldAgain = isRight ? self->punchingRight : self->punchingLeft;
                    if (heldAgain) co_return;
                    self->RestoreTarget(isRight ? P::kUpperRightArm : P::kUpperLeftArm);
                    self->RestoreTarget(isRight ? P::kLowerRightArm : P::kLowerLeftArm);
                }(&c, right),
                right ? "InputPunchRight" : "InputPunchLeft");
        }
    }
}

void APRInputMode::Reaching(APRController& c) {
    // A larger reachSensitivity means less movement: a mouse value of 5 over 25 adds 0.2.
    float mouseY = Input::GetAxis("Mouse Y") / c.reachSensitivity;
    c.MouseYAxisBody = std::clamp(c.MouseYAxisBody + mouseY, -0.9f, 0.9f);
    c.SetTarget(P::kBody, Q(c.MouseYAxisBody, 0, 0, 1));
    struct Arm {
        const std::string& axis;
        bool& used;
        bool punching;
        int upper, lower;
        bool left;
    };
    Arm arms[] = {{c.reachLeft, c.reachLeftAxisUsed, c.punchingLeft, P::kUpperLeftArm, P::kLowerLeftArm, true},
                  {c.reachRight, c.reachRightAxisUsed, c.punchingRight, P::kUpperRightArm, P::kLowerRightArm, false}};
    for (Arm& a : arms) {
        if (Input::GetAxis(a.axis) != 0 && !a.punching) {
            a.used = true;
            c.SetDrive(a.upper, c.ReachStiffness);
            c.SetDrive(a.lower, c.ReachStiffness);
            c.SetDrive(P::kBody, c.CoreStiffness);
            c.MouseYAxisArms = std::clamp(c.MouseYAxisArms + mouseY, -1.2f, 1.2f);
            float p = c.MouseYAxisArms;
            // The arms mirror each other in x and z: p = 0.2 gives (0.78, -1.08, 0.8, 1) on the
            // right and (-0.78, -1.08, -0.8, 1) on the left.
            c.SetTarget(a.upper, a.left ? Q(-0.58f - p, -0.88f - p, -0.8f, 1) : Q(0.58f + p, -0.88f - p, 0.8f, 1));
        } else if (a.used) {
            a.used = false;
            // A character that has lost its balance gets limp arms back, so letting go does not
            // stiffen them.
            const engine::JointDrive& d = c.balanced ? c.PoseOn : c.DriveOff;
            c.SetDrive(a.upper, d);
            c.SetDrive(a.lower, d);
            if (c.balanced) c.SetDrive(P::kBody, c.PoseOn);
            c.ResetPose = true;
        }
    }
}

void APRInputMode::Turning(APRController& c, float dt) {
    if (c.forwardIsCameraDirection) {
        engine::Camera* cam = c.cam.get();
        if (!cam) return;
        Vec3 f = cam->transform().forward();
        f.y = 0;
        // A camera looking straight up or down leaves no heading to turn to, so the target stays.
        if (engine::math::Magnitude(f) < 1e-6f) return;
        Quat look = engine::math::LookRotation(f);
        c.SetTarget(P::kRoot, engine::math::Slerp(c.Target(P::kRoot), glm::inverse(look), dt * c.turnSpeed));
        return;
    }
    float axis = Input::GetAxis(c.leftRight);
    Quat q = c.Target(P::kRoot);
    // With axis 1, turnSpeed 6 and dt 0.02 this takes 0.72 off y: 0.5 becomes -0.22, then -0.94,
    // and the next value, -1.66, wraps to 0.98.
    q.y = engine::math::Lerp(q.y, q.y - axis * c.turnSpeed, 6 * dt);
    if (q.y < -0.98f) q.y = 0.98f;
    else if (q.y > 0.98f) q.y = -0.98f;
    c.SetTarget(P::kRoot, q);
}

void APRInputMode::PoseReset(APRController& c) {
    // During a jump the request stays set and is served in a later step.
    if (!c.ResetPose || c.jumping) return;
    for (int part : {P::kBody, P::kUpperRightArm, P::kLowerRightArm, P::kUpperLeftArm, P::kLowerLeftArm}) c.RestoreTarget(part);
    c.MouseYAxisArms = 0;
    c.ResetPose = false;
}

void APRInputMode::Jumping(APRController& c) {
    if (Input::GetAxis(c.jump) > 0) {
        // No jump is requested while jumpAxisUsed is set; the flag clears when the axis is let go,
        // or in JumpUpdate once airborne.
        if (!c.jumpAxisUsed) c.Jump(c.jumpForce);
    } else {
        c.jumpAxisUsed = false;
    }
}

}  // namespace game
