/*
 * Opens the SDL window and its GL ES context, then serves the frame loop: PollEvents fills the
 * input record, Present shows the frame and paces it. Open acquires things in the order subsystem,
 * window, context, and the destructor releases what was acquired in reverse, so a half-finished
 * Open needs no cleanup of its own. Window sizes flow from SDL through UpdateSizes into the input
 * translator, which needs them to place pointers. Frame timing uses a clock that starts at zero in
 * Open.
 */
#include "engine/platform/sdl_platform.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/host.h"

namespace engine {
namespace {

void RequestGlesContext() {
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own multisampled target and resolves into the window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformConfig& config) {
    // The constructor is private, which rules out make_unique. When Open fails, the destructor run
    // by this pointer frees whatever had been acquired.
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    if (!platform->Open(config)) return nullptr;
    return platform;
}

bool SdlPlatform::Open(const PlatformConfig& config) {
    // Stops SDL from also sending mouse input as finger events; a click would otherwise reach the
    // translator twice, as two different pointers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("platform: SDL video init failed: ") + SDL_GetError());
        return false;
    }
    videoInitialised_ = true;
    RequestGlesContext();
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("platform: SDL window failed: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("platform: GL ES 3.0 context failed: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    startCounter_ = SDL_GetPerformanceCounter();
    // The swap interval applies to the current context, so pacing can only be set up after
    // SDL_GL_MakeCurrent.
    StartPacing(config);
    UpdateSizes();
    return true;
}

double SdlPlatform::RefreshHz() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    // 0 means the rate is unknown, the same value SDL uses in refresh_rate for an unspecified
    // rate.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlPlatform::StartPacing(const PlatformConfig& config) {
    // A host that calls every frame at the display's pace (a browser's animation frame) paces
    // them already, and a swap interval there would take the frame loop out of its hands.
    if (host::PacesFrames()) return;
    if (!config.vsync) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;
    // Without the cap no pacer is made, and Present returns straight after the swap even if vsync
    // was refused.
    if (!config.capWithoutVsync) return;
    // The pacer is created even when vsync was accepted, since a driver may accept the interval
    // and still not wait; Present watches for that.
    pacer_.emplace(RefreshHz(), vsync);
    if (!vsync) {
        // Adding 0.5 before the cast rounds to the nearest whole number: 59.94 is shown as 60, not
        // 59.
        Log::Info("platform: no vsync (" + std::string(SDL_GetError()) + "); frames are capped at " +
                  std::to_string(static_cast<int>(pacer_->refreshHz() + 0.5)) + " a second");
    }
}

SdlPlatform::~SdlPlatform() {
    // The context goes before the window it was made for, and both before the video subsystem
    // shuts down.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Only video: the audio module owns its own subsystem.
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::UpdateSizes() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    input_.SetSizes({w, h}, {dw, dh});
}

void SdlPlatform::PollEvents(InputFrame& frame) {
    frame.keys.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The sizes are refreshed before the event is translated, so pointer events later in the
        // same queue are already converted with the new size.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
        input_.Translate(event, frame);
    }
}

void SdlPlatform::Present() {
    SDL_GL_SwapWindow(window_);
    if (!pacer_) return;
    // The time is taken after the swap, so it includes however long the swap itself blocked. The
    // result is in seconds, and nothing is slept when it is zero or less.
    const double wait = pacer_->AfterPresent(NowSeconds());
    if (pacer_->JustStartedCapping()) {
        Log::Info("platform: vsync has no effect here; frames are capped at " +
                  std::to_string(static_cast<int>(pacer_->refreshHz() + 0.5)) + " a second");
    }
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

SurfaceSize SdlPlatform::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

double SdlPlatform::NowSeconds() const {
    // Subtracting as integers first keeps full precision; only the small difference becomes a
    // double. At 1,000,000,000 ticks a second, a difference of 2,500,000,000 gives 2.5.
    uint64_t ticks = SDL_GetPerformanceCounter() - startCounter_;
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string SdlPlatform::Describe() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    SurfaceSize s = DrawableSize();
    // A null driver name must not reach std::string, hence the "?". A typical result is "sdl:x11
    // 1600x1200".
    return std::string("sdl:") + (driver ? driver : "?") + " " + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

}  // namespace engine
