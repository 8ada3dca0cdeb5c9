/*
 * Runs a frame by handing the frame loop a set of hooks that call back into this object for input,
 * physics, tweens and drawing. Input goes from the sources into one reused input frame, then to
 * Input and the event system; the draw submits the scene and then the UI into one render list.
 * When a FrameTimes is set, physics and drawing are measured inside their hooks and game logic is
 * what remains. Nothing is drawn until drawing has been enabled.
 */
#include "engine/app/standard_frame.h"

#include <algorithm>

#include "engine/anim/animators.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/pose_interpolation.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_submit.h"

namespace engine {

// sprites is built from renderer, so renderer must stay declared before it.
struct StandardFrame::Drawing {
    explicit Drawing(bool useGl) : renderer(CreateRenderDevice(useGl)), sprites(renderer) {}
    Renderer renderer;
    RendererSpriteTextures sprites;
    RenderList list;
};

template <class Work>
void StandardFrame::Timed(FramePhase phase, Work&& work) {
    // Needs timing_ to be set; the hooks test it before they call this.
    FrameTimes& t = *timing_;
    double traceBefore = t[FramePhase::Trace];
    FrameClock::time_point start = FrameClock::now();
    work();
    // Trace writing adds its own seconds to the Trace entry, so the growth during work is taken
    // off: 5 ms of work with 1 ms of tracing counts as 4. The time is added, not assigned, because
    // one frame may hold several physics steps.
    t[phase] += std::max(0.0, SecondsSince(start) - (t[FramePhase::Trace] - traceBefore));
}

// The hooks capture this and test timing_ when they run, so timing can be switched on after
// construction.
StandardFrame::StandardFrame(Scene& scene, FrameSources sources)
    : scene_(scene), sources_(std::move(sources)), loop_(scene, Hooks()) {}

// Defined here because deleting drawing_ needs the complete Drawing type.
StandardFrame::~StandardFrame() = default;

FrameHooks StandardFrame::Hooks() {
    FrameHooks hooks;
    hooks.animateFixed = [] { Animators::TickFixed(); };
    hooks.stepPhysics = [this] {
        auto step = [] {
            Physics::Step();
            PoseInterpolation::AfterStep();
        };
        if (timing_) Timed(FramePhase::Physics, step);
        else step();
    };
    hooks.pollInput = [this] { FeedInput(); };
    hooks.updateTweens = [] { Tweens::Tick(); };
    hooks.render = [this](float alpha) {
        if (timing_) Timed(FramePhase::Draw, [&] { Draw(alpha); });
        else Draw(alpha);
    };
    return hooks;
}

void StandardFrame::RunFrame(float realDelta) {
    if (timing_) RunTimedFrame(realDelta);
    else loop_.RunFrame(realDelta);
}

// The game logic is what the frame spent outside the other three phases.
void StandardFrame::RunTimedFrame(float realDelta) {
    FrameTimes& t = *timing_;
    t = {};
    // Taken back however the frame ends: an exception out of a handler must not leave the
    // trace adding to these times.
    struct TraceSink {
        explicit TraceSink(double* seconds) { Trace::SetTimeSink(seconds); }
        ~TraceSink() { Trace::SetTimeSink(nullptr); }
    };
    double total = 0;
    {
        TraceSink sink(&t[FramePhase::Trace]);
        FrameClock::time_point start = FrameClock::now();
        loop_.RunFrame(realDelta);
        total = SecondsSince(start);
    }
    // Physics and Draw already exclude tracing, so Trace is taken off just once: 10 ms in total
    // with 2 of physics, 3 of drawing and 1 of tracing leaves 4.
    t[FramePhase::GameLogic] = std::max(0.0, total - t[FramePhase::Physics] - t[FramePhase::Draw] - t[FramePhase::Trace]);
}

void StandardFrame::EnableDrawing(bool useGl) { drawing_ = std::make_unique<Drawing>(useGl); }

void StandardFrame::FeedInput() {
    // The source only adds events, so the last frame's must go first or they would be delivered
    // again.
    input_.pointers.clear();
    input_.keyEvents.clear();
    input_.focusChanges.clear();
    input_.keys.BeginFrame();
    if (sources_.pollInput) sources_.pollInput(input_);
    if (sources_.screenSize) {
        SurfaceSize size = sources_.screenSize();
        // No pixels is a window minimised or mid-rotation, not a bad size: the canvas keeps its
        // last one without a warning every frame.
        if (size.width > 0 && size.height > 0)
            Canvas::SetScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
    }
    Input::Feed(input_);
    EventSystem::Current().Process(input_);
}

void StandardFrame::Draw(float alpha) {
    if (!drawing_) return;
    // Bodies are drawn between their last two steps; game code never sees these poses.
    PoseInterpolation::Scope shown(alpha);
    SurfaceSize size = sources_.screenSize ? sources_.screenSize() : SurfaceSize{};
    drawing_->list.Clear();
    SubmitScene(scene_, drawing_->renderer, drawing_->list);
    drawing_->sprites.UploadCached();
    SubmitUi(scene_, drawing_->list, &drawing_->sprites);
    drawing_->renderer.Render(drawing_->list, size.width, size.height);
}

size_t StandardFrame::SpriteTextureCount() const { return drawing_ ? drawing_->sprites.TextureCount() : 0; }

bool StandardFrame::SaveScreenshot(const std::string& file) {
    return drawing_ && drawing_->renderer.SaveScreenshot(file);
}

}  // namespace engine
