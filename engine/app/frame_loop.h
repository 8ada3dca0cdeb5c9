// app: the frame loop that ties the modules together, in one function read top to bottom.
// Depends on core, scene and routine; the other modules plug in through FrameHooks.
// Never owns a window or a physics world itself.
#pragma once

#include <functional>

#include "engine/scene/scene.h"

namespace engine {

// The modules' parts of a frame. Any hook may be empty.
struct FrameHooks {
    std::function<void()> animateFixed;  // animators that drive physics, before each step
    std::function<void()> stepPhysics;   // one 0.02 s physics step and its contact callbacks
    std::function<void()> pollInput;     // platform events and the script's pointer steps
    std::function<void()> updateTweens;
    std::function<void(float)> render;   // argument: interpolation between the last two steps
};

class FrameLoop {
public:
    FrameLoop(Scene& scene, FrameHooks hooks) : scene_(scene), hooks_(std::move(hooks)) {}

    // Runs one frame whose real duration was realDelta seconds.
    void RunFrame(float realDelta);
    // Fraction of a fixed step the game clock has run past the last physics step.
    float interpolation() const;
    int stepsLastFrame() const { return stepsLastFrame_; }

private:
    void RunFixedStep();

    Scene& scene_;
    FrameHooks hooks_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
};

}  // namespace engine
