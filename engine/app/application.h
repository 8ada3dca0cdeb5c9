// app/application: owns the platform, the scene's standard frame and the run's flags (frame
// time, length, trace, probes, screenshots, script). The game supplies its first scene.
// Never contains game rules.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/input_recording.h"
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
    // 1 when the script failed or a screenshot was not written. Run is Step until it returns
    // false, then Finish; a host that drives frames itself (a browser) calls those two.
    int Run();
    // Runs the next frame unless the run is over; false once it is (nothing was run then).
    bool Step();
    // Ends the run: missed screenshots reported, the recording closed. Returns the exit code.
    int Finish();
    // Runs exactly one frame (a browser build calls this from its animation-frame callback).
    void Frame();

    const Options& options() const { return options_; }
    Platform& platform() { return *platform_; }
    Scene& scene() { return Scene::Current(); }
    const InputFrame& input() const { return frame_->input(); }
    SurfaceSize screenSize() const;

    // Adds a pointer event to the input the frame is gathering (the script's steps), so it is
    // routed and recorded like a device's. Only during runScript; ignored elsewhere.
    void InjectPointer(const PointerEvent& event);
    // The recording being replayed (what its run started from); null without --replay.
    const RecordingStart* replayStart() const { return replay_ ? &replay_->start() : nullptr; }
    // The save's level counters at the start, for the --record file's start line. Set before
    // the first frame.
    void SetStartLevels(int level, int logLevel);

    // From now on each Frame() overwrites *times with where its time went, the probe counted
    // as trace; null (the default) times nothing.
    void SetFrameTiming(FrameTimes* times);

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
    bool StartReplay();
    bool StartRecording();
    void FeedReplay(InputFrame& input);
    void RecordFrame(const InputFrame& input);
    void PaceReplay();

    Options options_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<StandardFrame> frame_;
    FrameTimes* timing_ = nullptr;
    InputFrame* gathering_ = nullptr;  // the frame's input while PollInput fills it
    double lastNow_ = 0;
    float nextProbe_ = 0;
    size_t nextScreenshot_ = 0;
    float lastDelta_ = 0;
    std::optional<InputReplay> replay_;
    InputFrame replayInput_;
    double replayWallStart_ = 0;
    InputRecorder recorder_;
    RecordingStart recordStart_;
    bool recordStarted_ = false;
};

}  // namespace engine
