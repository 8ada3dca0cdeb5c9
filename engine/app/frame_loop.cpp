/*
 * Runs each frame in a fixed order: due physics steps, input, updates, routines, tweens, late
 * updates, removal of destroyed objects, then drawing.
 */
#include "engine/app/frame_loop.h"

#include "engine/core/time.h"

namespace engine {

void FrameLoop::RunFrame(float realDelta) {
    Time::BeginFrame(realDelta);

    // Fixed steps due: the delta is already capped at 1/3 s, so at most 17 steps a frame.
    accumulator_ += Time::deltaTime();
    stepsLastFrame_ = 0;
    // The slack accepts a sum that rounding left just under a step. A delta of 0.05 runs two steps
    // and leaves 0.01, an interpolation of 0.5.
    while (accumulator_ + 1e-7 >= Time::kFixedDeltaTime) {
        RunFixedStep();
        accumulator_ -= Time::kFixedDeltaTime;
        ++stepsLastFrame_;
    }

    if (hooks_.pollInput) hooks_.pollInput();
    scene_.RunUpdate();
    scene_.RunRoutines();
    if (hooks_.updateTweens) hooks_.updateTweens();
    scene_.RunLateUpdate();
    scene_.FlushDestroyed();
    if (hooks_.render) hooks_.render(interpolation());
}

void FrameLoop::RunFixedStep() {
    scene_.RunFixedUpdate();
    if (hooks_.animateFixed) hooks_.animateFixed();
    if (hooks_.stepPhysics) hooks_.stepPhysics();
    Time::AdvanceFixed();
}

float FrameLoop::interpolation() const {
    // That slack can leave the accumulator slightly negative, hence the clamp.
    double a = accumulator_ / Time::kFixedDeltaTime;
    return static_cast<float>(a < 0 ? 0 : (a > 1 ? 1 : a));
}

}  // namespace engine
