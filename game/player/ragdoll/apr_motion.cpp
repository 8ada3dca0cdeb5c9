// The per-step motion of the active ragdoll: turning, the leg cycle, the jump and the punches.
#include "game/player/ragdoll/apr_controller.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// The poses are written as (x, y, z, w), unnormalised, as the drives expect them.
Quat Q(float x, float y, float z, float w) { return Quat(w, x, y, z); }

bool SameQuat(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

void APRController::Turning(float dt) {
    Quat current = Target(kRoot);
    if (SameQuat(current, rotateAngle)) return;
    // Moves the target toward the inverse of the heading by a share of the remaining turn: 0.02 s
    // at turnSpeed 6 covers 12% per step, so the turn slows as it nears its end.
    SetTarget(kRoot, engine::math::Slerp(current, glm::inverse(rotateAngle), dt * turnSpeed));
}

void APRController::PushFootDown(int foot, float dt) {
    // Scaling by dt makes the impulse equal to a steady force over the step: 25 over 0.02 s is
    // 0.5.
    if (engine::Rigidbody* rb = BodyOf(foot)) rb->AddForce(-engine::math::kUp * FeetMountForce * dt, engine::ForceMode::Impulse);
}

void APRController::Raise(int part, float k) {
    Quat q = Target(part);
    // k is an amount per step, not per second, so the swing depends on the step length; 0.09 at
    // StepHeight 1.7 adds 0.153.
    q.x += k * StepHeight;
    SetTarget(part, q);
}

void APRController::EaseToRest(int part, float factor) {
    // A component-wise lerp, as the targets are not kept normalised.
    Quat from = Target(part);
    const Quat& to = restTargets[static_cast<size_t>(part)];
    // Capped at 1, so a long step lands on the rest target instead of passing it.
    float t = engine::math::Clamp01(factor);
    SetTarget(part, Q(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                      from.w + (to.w - from.w) * t));
}

void APRController::StartRightStep() {
    StepRight = true;
    // Both alerts go up for either leg, which keeps LegCycle from starting another step by foot
    // position until they are cleared.
    Alert_Leg_Right = Alert_Leg_Left = true;
}

void APRController::StartLeftStep() {
    StepLeft = true;
    Alert_Leg_Right = Alert_Leg_Left = true;
}

// Foot positions get a walk going; after that each leg hands over to the other when its timer
// passes StepDuration. A right step that ends lets the left begin in the same call, as its block
// comes later, while a left step hands over to the next call. If walking stops, the current step
// runs out its time without lifting, and then that leg eases to rest.
void APRController::LegCycle(float dt) {
    if (inAir) return;
    engine::GameObject* rf = RightFoot.get();
    engine::GameObject* lf = LeftFoot.get();
    if (!rf || !lf) return;
    float r = rf->transform().position().z;
    float l = lf->transform().position().z;
    if (WalkForward) {
        if (r < l && !StepLeft && !Alert_Leg_Right) StartRightStep();
        else if (r > l && !StepRight && !Alert_Leg_Left) StartLeftStep();
    }
    if (WalkBackward) {
        if (r > l && !StepLeft && !Alert_Leg_Right) StartRightStep();
        else if (r < l && !StepRight && !Alert_Leg_Left) StartLeftStep();
    }

    if (StepRight) {
        Step_R_timer += dt;
        PushFootDown(kRightFoot, dt);
        if (WalkForward) {
            Raise(kUpperRightLeg, 0.09f);
            Raise(kLowerRightLeg, -0.18f);
            Raise(kUpperLeftLeg, -0.06f);
        }
        if (WalkBackward) {
            Raise(kUpperRightLeg, 0.0f);
            Raise(kLowerRightLeg, -0.14f);
            Raise(kUpperLeftLeg, 0.01f);
        }
        if (Step_R_timer > StepDuration) {
            Step_R_timer = 0;
            StepRight = false;
            if (WalkForward || WalkBackward) StepLeft = true;
        }
    } else {
        EaseToRest(kUpperRightLeg, 8 * dt);
        EaseToRest(kLowerRightLeg, 17 * dt);
        // A foot in mid-step is pushed twice per call and the other once; with both legs at rest
        // each foot is pushed twice, as both else branches run.
        PushFootDown(kRightFoot, dt);
        PushFootDown(kLeftFoot, dt);
    }

    if (StepLeft) {
        Step_L_timer += dt;
        PushFootDown(kLeftFoot, dt);
        if (WalkForward) {
            Raise(kUpperLeftLeg, 0.09f);
            Raise(kLowerLeftLeg, -0.18f);
            Raise(kUpperRightLeg, -0.06f);
        }
        if (WalkBackward) {
            Raise(kUpperLeftLeg, 0.0f);
            Raise(kLowerLeftLeg, -0.14f);
            Raise(kUpperRightLeg, 0.01f);
        }
        if (Step_L_timer > StepDuration) {
            Step_L_timer = 0;
            StepLeft = false;
            if (WalkForward || WalkBackward) StepRight = true;
        }
    } else {
        EaseToRest(kUpperLeftLeg, 7 * dt);
        EaseToRest(kLowerLeftLeg, 18 * dt);
        PushFootDown(kRightFoot, dt);
        PushFootDown(kLeftFoot, dt);
    }
}

void APRController::JumpUpdate(float dt) {
    if (jumping) {
        isJumping = true;
        if (engine::Rigidbody* rb = BodyOf(kRoot)) {
            Vec3 v = rb->velocity();
            float up = Root ? Root->transform().up().y : 1.0f;
            // jumpForce acts as a speed, scaled by how upright the root is: 18 upright, 9 at a 60
            // degree lean. It is set again each step while jumping, so gravity cannot wear it
            // down.
            rb->SetVelocity({v.x, up * jumpForce, v.z});
        }
    }
    if (isJumping) {
        // With useControls off and steps of 0.02 s, the timer reads 0.02, 0.04, 0.06, so the third
        // step goes airborne.
        timer += dt;
        // The device-input jump stays on the ground a little longer before it counts as airborne.
        if (timer > (useControls ? 0.2f : 0.05f)) {
            timer = 0;
            jumping = isJumping = false;
            inAir = true;
            jumpAxisUsed = false;
        }
    }
}

void APRController::Punch(PunchType punchType) {
    if (punchType == PunchType::Right) {
        if (punchingRight) return;
        SetTarget(kBody, Q(-0.15f, 0.15f, 0, 1));
        SetTarget(kUpperRightArm, Q(0.74f, -0.26f, 0, 1));
        SetTarget(kLowerRightArm, Q(0.2f, 0, 0, 1));
        punchStartCallBack.Invoke();
        // The start callback has already fired, so the routine is told not to repeat it; the left
        // side leaves it to the routine.
        StartCoroutine(CoRestoreArm(PunchType::Right, false), "PunchRight");
        return;
    }
    if (punchingLeft) return;
    SetTarget(kBody, Q(-0.15f, -0.15f, 0, 1));
    SetTarget(kUpperLeftArm, Q(-0.74f, -0.26f, 0, 1));
    SetTarget(kLowerLeftArm, Q(-0.2f, 0, 0, 1));
    StartCoroutine(CoRestoreArm(PunchType::Left, true), "PunchLeft");
}

// Finishes a punch posed by PunchNotDown: after a delay the complete callback fires and the arm is
// restored. The left start callback comes from here and the right one from PunchNotDown, so the
// pair fires one start per punch.
void APRController::PunchDown(PunchType punchType) {
    if (!gameObject().activeInHierarchy()) return;
    if (punchType == PunchType::Right) {
        if (!punchingRight) StartCoroutine(CoRestoreArm(PunchType::Right, false), "PunchDownRight");
        return;
    }
    if (!punchingLeft) StartCoroutine(CoRestoreArm(PunchType::Left, true), "PunchDownLeft");
}

void APRController::PunchNotDown(PunchType punchType, float heigh) {
    SetTarget(kBody, Q(-0.05f, 0, 0, 1));
    if (punchType == PunchType::Right) {
        SetTarget(kUpperRightArm, Q(0.74f, heigh, 0, 1));
        SetTarget(kLowerRightArm, Q(0.2f, 0, 0, 1));
        punchStartCallBack.Invoke();
        return;
    }
    SetTarget(kUpperLeftArm, Q(-0.74f, heigh, 0, 1));
    SetTarget(kLowerLeftArm, Q(-0.2f, 0, 0, 1));
}

// The chosen number becomes the y part of the upper arm's target. An int or double argument fits
// both overloads equally and does not compile.
void APRController::PunchNotDown(PunchType punchType, bool isPlayer) {
    PunchNotDown(punchType, isPlayer ? -0.65f : 0.04f);
}

engine::Routine APRController::CoRestoreArm(PunchType punchType, bool raiseStart) {
    if (raiseStart) punchStartCallBack.Invoke();
    co_await engine::WaitForSeconds{0.2f};
    // Listeners run before the arm's targets go back to rest.
    punchCompleteCallBack.Invoke();
    if (punchType == PunchType::Right) {
        RestoreTarget(kUpperRightArm);
        RestoreTarget(kLowerRightArm);
    } else {
        RestoreTarget(kUpperLeftArm);
        RestoreTarget(kLowerLeftArm);
    }
}

}  // namespace game
