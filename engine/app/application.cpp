/*
 * Drives a run from its options: Start sets up trace, replay, platform, frame and recording in
 * that order, Step runs frames until a limit or quit, and Finish reports and closes. Each Frame
 * picks a time delta, runs the standard frame, presents, then handles probes and screenshots. The
 * standard frame gets its input through PollInput, where device, replay and script events merge
 * before being recorded. A replay overwrites options_, so whatever depends on seed, frame time or
 * size has to be set up after it.
 */
#include "engine/app/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
// A headless run without --dt still steps a steady simulated 60 Hz, so it is reproducible.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr unsigned long long kDefaultSeed = 0x5EED;

// The end of a touch or a key press of the player's own: a browser lets sound start only once
// one has been made (a touch counts when the finger lifts, not when it lands).
bool HasGesture(const InputFrame& input) {
    for (const PointerEvent& p : input.pointers)
        if (p.phase == PointerPhase::Up) return true;
    for (const KeyEvent& k : input.keyEvents)
        if (k.down) return true;
    return false;
}
}  // namespace

// AfterFrame walks the screenshots with a single index and stops at the first that is not yet due,
// which works only if they are sorted by time.
Application::Application(Options options) : options_(std::move(options)) {
    std::sort(options_.screenshots.begin(), options_.screenshots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.atSeconds < b.atSeconds; });
}

Application::~Application() { Trace::Close(); }

bool Application::Start() {
    if (!options_.traceFile.empty() && !Trace::Open(options_.traceFile)) return false;
    // Comes before seeding and before the platform is created, because it may replace the seed,
    // the frame time and the surface size.
    if (!StartReplay()) return false;
    Random::Seed(options_.seed.value_or(kDefaultSeed));
    PlatformConfig config;
    config.headless = options_.headless;
    // A --dt run's frames are simulated time: waiting for the display would only slow it.
    config.capWithoutVsync = !options_.fixedFrameTime;
    // A given size, or one taken from a replay, wins over the headless default; a windowed run
    // with neither keeps PlatformConfig's own size.
    if (options_.width > 0) {
        config.width = options_.width;
        config.height = options_.height;
    } else if (options_.headless) {
        config.width = 750;
        config.height = 1334;
    }
    platform_ = CreatePlatform(config);
    // Starts the clock here so that the first measured delta does not count from zero.
    lastNow_ = platform_->NowSeconds();
    FrameSources sources;
    sources.pollInput = [this](InputFrame& input) { PollInput(input); };
    sources.screenSize = [this] { return screenSize(); };
    frame_ = std::make_unique<StandardFrame>(Scene::Current(), std::move(sources));
    // Passes on a target set by SetFrameTiming before the frame existed.
    frame_->SetTiming(timing_);
    Log::Info("platform: " + platform_->Describe());
    frame_->EnableDrawing(platform_->HasGraphics());
    // Needs the platform, since the recording stores its drawable size.
    if (!StartRecording()) return false;
    const bool simulatedClock = options_.fixedFrameTime || (!platform_->HasGraphics() && options_.headless);
    Time::SetDeterministic(simulatedClock || replay_ || recorder_.IsOpen());
    replayWallStart_ = platform_->NowSeconds();
    return true;
}

// Takes over the settings the recording was made with. A seed or frame time given on the command
// line that disagrees is refused instead of being silently replaced.
bool Application::StartReplay() {
    if (options_.replayFile.empty()) return true;
    Recording recording;
    std::string error;
    if (!LoadRecording(options_.replayFile, recording, &error)) {
        Log::Error("replay: " + error);
        return false;
    }
    const RecordingStart& s = recording.start;
    if (options_.seed && *options_.seed != s.seed) {
        Log::Error("replay: --seed differs from the recording's seed " + std::to_string(s.seed));
        return false;
    }
    // A --dt is also refused when the recording has no fixed frame time, since its frames then
    // varied in length.
    if (options_.fixedFrameTime && (!s.frameTime || *s.frameTime != *options_.fixedFrameTime)) {
        Log::Error("replay: --dt differs from the recording's frame time");
        return false;
    }
    options_.seed = s.seed;
    options_.fixedFrameTime = s.frameTime;
    options_.ads = s.ads;
    options_.demo = s.scene == "demo";
    // The rfind at position 0 tests for the prefix, whose 8 characters are then cut off:
    // "sandbox:abc" gives "abc". StartRecording builds the same string in reverse.
    options_.sandbox = s.scene.rfind("sandbox:", 0) == 0 ? s.scene.substr(8) : "";
    // Pointer positions are pixels of the recorded surface.
    if (options_.width == 0) {
        options_.width = s.width;
        options_.height = s.height;
    }
    // Comes last because s refers into the recording that is moved away here.
    replay_.emplace(std::move(recording));
    return true;
}

// Only gathers the start line. It is written with the first recorded frame, which leaves time for
// SetStartLevels to add its counters.
bool Application::StartRecording() {
    if (options_.recordFile.empty()) return true;
    std::string error;
    if (!recorder_.Open(options_.recordFile, &error)) {
        Log::Error("record: " + error);
        return false;
    }
    recordStart_.seed = options_.seed.value_or(kDefaultSeed);
    recordStart_.frameTime = options_.fixedFrameTime;
    recordStart_.ads = options_.ads;
    recordStart_.scene = options_.demo ? "demo" : options_.sandbox.empty() ? "game" : "sandbox:" + options_.sandbox;
    SurfaceSize size = platform_->DrawableSize();
    recordStart_.width = size.width;
    recordStart_.height = size.height;
    return true;
}

void Application::SetStartLevels(int level, int logLevel) {
    recordStart_.level = level;
    recordStart_.logLevel = logLevel;
}

SurfaceSize Application::screenSize() const { return platform_ ? platform_->DrawableSize() : SurfaceSize{}; }

// The first source that applies wins: the fixed frame time, the recorded delta, the steady
// headless step, then the wall clock.
float Application::NextFrameDelta() {
    if (options_.fixedFrameTime) return *options_.fixedFrameTime;
    if (replay_) {
        // A delta is recorded under the number its frame has while input is polled. This runs
        // before that frame begins, hence the + 1.
        if (std::optional<float> recorded = replay_->FrameDelta(Time::frameCount() + 1)) return *recorded;
    }
    if (!platform_->HasGraphics() && options_.headless) return kHeadlessFrameTime;
    double now = platform_->NowSeconds();
    float delta = static_cast<float>(now - lastNow_);
    lastNow_ = now;
    return delta;
}

// Fills the input the standard frame is about to process: the device's events (or the
// recording's instead), then the script's steps; a recording sees the result.
void Application::PollInput(InputFrame& input) {
    // Opens the window in which InjectPointer has somewhere to put its events; it closes again at
    // the end of this method.
    gathering_ = &input;
    platform_->PollEvents(input);
    // Must look at the device's own events, so it comes before a replay replaces them.
    if (HasGesture(input)) Audio::OnUserGesture();
    if (input.quitRequested) quit = true;
    if (replay_) FeedReplay(input);
    // Runs after the replay has replaced the pointer list, otherwise the events the script injects
    // would be wiped.
    if (runScript && !runScript(Time::realtimeSinceStartup())) {
        exitCode = 1;
        quit = true;
    }
    if (recorder_.IsOpen()) RecordFrame(input);
    gathering_ = nullptr;
}

// The device's pointers, keys and focus give way to the recorded ones; closing the window
// still ends the run.
void Application::FeedReplay(InputFrame& input) {
    // replayInput_ lives on between frames. The event lists start empty each time, whereas the key
    // state is carried over through BeginFrame.
    replayInput_.pointers.clear();
    replayInput_.keyEvents.clear();
    replayInput_.focusChanges.clear();
    replayInput_.keys.BeginFrame();
    replay_->Feed(Time::frameCount(), replayInput_);
    input.pointers = replayInput_.pointers;
    input.keyEvents = replayInput_.keyEvents;
    input.focusChanges = replayInput_.focusChanges;
    input.keys = replayInput_.keys;
}

void Application::InjectPointer(const PointerEvent& event) {
    if (gathering_) gathering_->pointers.push_back(event);
}

void Application::RecordFrame(const InputFrame& input) {
    if (!recordStarted_) {
        recorder_.WriteStart(recordStart_);
        recordStarted_ = true;
    }
    // With a fixed frame time the start line already holds the delta, so frames are written
    // without one.
    std::optional<float> delta;
    if (!options_.fixedFrameTime) delta = lastDelta_;
    recorder_.WriteFrame(Time::frameCount(), input, delta);
}

// A replay in a window runs at the recorded pace so it can be watched.
void Application::PaceReplay() {
    if (!replay_ || !platform_->HasGraphics()) return;
    constexpr double kLongestWait = 0.25;
    // Compares total game time with total wall time, so errors do not add up: at 2.0 s of game
    // time and 1.9 s of wall time it sleeps 0.1 s. A replay that lags gets a negative value and
    // does not wait.
    double ahead = Time::realtimeSinceStartup() - (platform_->NowSeconds() - replayWallStart_);
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, kLongestWait)));
}

void Application::SetFrameTiming(FrameTimes* times) {
    timing_ = times;
    if (frame_) frame_->SetTiming(times);
}

void Application::Frame() {
    // Stored before the frame runs, because RecordFrame reads it while input is polled.
    lastDelta_ = NextFrameDelta();
    frame_->RunFrame(lastDelta_);
    platform_->Present();
    AfterFrame();
    PaceReplay();
}

void Application::AfterFrame() {
    float now = Time::realtimeSinceStartup();
    // nextProbe_ starts at 0, so the first frame already probes. The small slack accepts a time
    // that rounding left just short of the mark.
    if (options_.probeSeconds && onProbe && now + 1e-6f >= nextProbe_) {
        if (timing_) {
            FrameClock::time_point start = FrameClock::now();
            // The probe's time is added, not assigned, so what the frame itself put in that phase
            // is kept.
            onProbe();
            (*timing_)[FramePhase::Trace] += SecondsSince(start);
        } else {
            onProbe();
        }
        // Counts from the actual time, so one long frame does not cause a burst of probes: with an
        // interval of 1 s, a probe at 1.5 s makes the next due at 2.5 s.
        nextProbe_ = now + *options_.probeSeconds;
    }
    // A loop, since one long frame can pass several marks; those shots then all show the same
    // frame. The index moves on before saving, so a failed shot is not tried again.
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

// Starts at nextScreenshot_, so shots that were tried and failed are not reported twice.
void Application::ReportMissedScreenshots() {
    for (size_t i = nextScreenshot_; i < options_.screenshots.size(); ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%g", static_cast<double>(options_.screenshots[i].atSeconds));
        Log::Error("screenshot " + options_.screenshots[i].file + " not written: the run ended before " + at + " s");
        exitCode = 1;
    }
}

// Limits are tested before the frame, so --frames 0 runs nothing. A quit raised during a frame
// lets that frame finish, and false is returned afterwards.
bool Application::Step() {
    if (options_.frames && Time::frameCount() >= *options_.frames) return false;
    if (replay_ && Time::frameCount() >= replay_->lastFrame()) return false;
    if (options_.seconds && Time::realtimeSinceStartup() + 1e-6f >= *options_.seconds) return false;
    Frame();
    return !quit;
}

// Reports missed screenshots before returning, as they can turn the exit code into 1.
int Application::Finish() {
    ReportMissedScreenshots();
    if (recorder_.IsOpen()) {
        if (!recordStarted_) recorder_.WriteStart(recordStart_);  // a run of no frames still leaves a readable file
        recorder_.WriteEnd(Time::frameCount());
        recorder_.Close();
    }
    return exitCode;
}

int Application::Run() {
    while (Step()) {
    }
    return Finish();
}

}  // namespace engine
