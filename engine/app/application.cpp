#include "engine/app/application.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
// A headless run without --dt still steps a steady simulated 60 Hz, so it is reproducible.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
}  // namespace

Application::Application(Options options) : options_(std::move(options)) {
    std::sort(options_.screenshots.begin(), options_.screenshots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.atSeconds < b.atSeconds; });
}

Application::~Application() { Trace::Close(); }

bool Application::Start() {
    if (!options_.traceFile.empty() && !Trace::Open(options_.traceFile)) return false;
    Random::Seed(options_.seed.value_or(0x5EED));
    PlatformConfig config;
    config.headless = options_.headless;
    // A --dt run's frames are simulated time: waiting for the display would only slow it.
    config.capWithoutVsync = !options_.fixedFrameTime;
    if (options_.width > 0) {
        config.width = options_.width;
        config.height = options_.height;
    } else if (options_.headless) {
        config.width = 750;
        config.height = 1334;
    }
    platform_ = CreatePlatform(config);
    lastNow_ = platform_->NowSeconds();
    FrameSources sources;
    sources.pollInput = [this](InputFrame& input) { PollInput(input); };
    sources.screenSize = [this] { return screenSize(); };
    frame_ = std::make_unique<StandardFrame>(Scene::Current(), std::move(sources));
    Log::Info("platform: " + platform_->Describe());
    frame_->EnableDrawing(platform_->HasGraphics());
    return true;
}

SurfaceSize Application::screenSize() const { return platform_ ? platform_->DrawableSize() : SurfaceSize{}; }

float Application::NextFrameDelta() {
    if (options_.fixedFrameTime) return *options_.fixedFrameTime;
    if (!platform_->HasGraphics() && options_.headless) return kHeadlessFrameTime;
    double now = platform_->NowSeconds();
    float delta = static_cast<float>(now - lastNow_);
    lastNow_ = now;
    return delta;
}

void Application::PollInput(InputFrame& input) {
    platform_->PollEvents(input);
    if (input.quitRequested) quit = true;
    if (runScript && !runScript(Time::realtimeSinceStartup())) {
        exitCode = 1;
        quit = true;
    }
}

void Application::Frame() {
    frame_->RunFrame(NextFrameDelta());
    platform_->Present();
    AfterFrame();
}

void Application::AfterFrame() {
    float now = Time::realtimeSinceStartup();
    if (options_.probeSeconds && onProbe && now + 1e-6f >= nextProbe_) {
        onProbe();
        nextProbe_ = now + *options_.probeSeconds;
    }
    while (nextScreenshot_ < options_.screenshots.size() && now + 1e-6f >= options_.screenshots[nextScreenshot_].atSeconds) {
        const Screenshot& s = options_.screenshots[nextScreenshot_++];
        if (!frame_->SaveScreenshot(s.file)) {
            // With a context, the renderer or the image writer has already said what went wrong.
            const std::string why =
                platform_->HasGraphics() ? "" : ": it needs a GL context (a window or SDL_VIDEODRIVER=offscreen)";
            Log::Error("screenshot " + s.file + " not written" + why);
            exitCode = 1;
        }
    }
}

void Application::ReportMissedScreenshots() {
    for (size_t i = nextScreenshot_; i < options_.screenshots.size(); ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%g", static_cast<double>(options_.screenshots[i].atSeconds));
        Log::Error("screenshot " + options_.screenshots[i].file + " not written: the run ended before " + at + " s");
        exitCode = 1;
    }
}

int Application::Run() {
    for (;;) {
        if (options_.frames && Time::frameCount() >= *options_.frames) break;
        if (options_.seconds && Time::realtimeSinceStartup() + 1e-6f >= *options_.seconds) break;
        Frame();
        if (quit) break;
    }
    ReportMissedScreenshots();
    return exitCode;
}

}  // namespace engine
