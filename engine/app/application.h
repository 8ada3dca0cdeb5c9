// app/application: owns the platform, the scene's standard frame and the run's flags (frame
// time, length, trace, probes, screenshots, script). The game supplies its first scene.
// Never contains game rules.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/standard_frame.h"
#include "engine/app/options.h"
#include "engine/platform/platform.h"

namespace engine {

class Application {
public:
    explicit Application(Options options);
    ~Application();

    // Opens the platform and the trace; false (with the reason logged) if the run cannot start.
    bool Start();
    // Runs frames until the flags' length is reached or the window closes. Returns the exit code:
    // 1 when the script failed or a screenshot was not written.
    int Run();
    // Runs exactly one frame (a browser build calls this from its animation-frame callback).
    void Frame();

    const Options& options() const { return options_; }
    Platform& platform() { return *platform_; }
    Scene& scene() { return Scene::Current(); }
    const InputFrame& input() const { return frame_->input(); }
    SurfaceSize screenSize() const;

    // Called every --probe seconds of real time (the game writes its probe line).
    std::function<void()> onProbe;
    // Steps of a --script file run before each frame's input; false ends the run with an error.
    std::function<bool(float realTime)> runScript;
    int exitCode = 0;
    bool quit = false;

private:
    float NextFrameDelta();
    void PollInput(InputFrame& input);
    void AfterFrame();
    void ReportMissedScreenshots();

    Options options_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<StandardFrame> frame_;
    double lastNow_ = 0;
    float nextProbe_ = 0;
    size_t nextScreenshot_ = 0;
};

}  // namespace engine
