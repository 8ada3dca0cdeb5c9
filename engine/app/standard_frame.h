// app/standard_frame: the engine's one wiring of the frame loop. Each fixed step: the animators
// that drive physics, the physics step with its callbacks, and the poses kept for
// interpolation. Each frame: the input fed to Input and to the interface's event system, the
// tweens, and the draw with bodies shown between their last two steps. The application, the
// sandbox and the tests' worlds all run their frames through it; given a FrameTimes, it also
// says where each frame's time went. Holds no game rules.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/app/frame_timing.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"

namespace engine {

// Where a frame's input and surface come from; either may be empty.
struct FrameSources {
    // Adds this frame's platform events and script steps to an input frame already cleared.
    std::function<void(InputFrame&)> pollInput;
    // The drawable's size: the canvas follows it each frame and the draw fills it. Empty, or a
    // drawable with no pixels: the canvas keeps the size it was given.
    std::function<SurfaceSize()> screenSize;
};

class StandardFrame {
public:
    explicit StandardFrame(Scene& scene, FrameSources sources = {});
    ~StandardFrame();
    StandardFrame(const StandardFrame&) = delete;
    StandardFrame& operator=(const StandardFrame&) = delete;

    // Draws at the end of every frame from now on: through the GL ES 3 device when useGl, else
    // through the null device (which builds the frame but shows nothing).
    void EnableDrawing(bool useGl);
    // Runs one frame whose real duration was realDelta seconds.
    void RunFrame(float realDelta);
    // From now on each frame overwrites *times with where its time went; null (the default)
    // times nothing. The caller keeps *times alive while it is set.
    void SetTiming(FrameTimes* times) { timing_ = times; }
    // Saves the last drawn frame; false when nothing draws or the renderer could not save it.
    bool SaveScreenshot(const std::string& file);
    // The sprites uploaded to the renderer so far (each once); 0 when nothing draws.
    size_t SpriteTextureCount() const;

    const FrameLoop& loop() const { return loop_; }
    const InputFrame& input() const { return input_; }

private:
    struct Drawing;
    FrameHooks Hooks();
    void FeedInput();
    void Draw(float alpha);
    void RunTimedFrame(float realDelta);
    // Runs work and counts its time in phase, less the trace lines written inside it.
    template <class Work>
    void Timed(FramePhase phase, Work&& work);

    Scene& scene_;
    FrameSources sources_;
    InputFrame input_;
    std::unique_ptr<Drawing> drawing_;
    FrameTimes* timing_ = nullptr;
    FrameLoop loop_;  // last: its hooks reach the members above
};

}  // namespace engine
