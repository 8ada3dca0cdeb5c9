// core/time: the game and real clocks of the frame loop, the time scale and the fixed step.
// Game time is scaled by the time scale; real time is not. Only the frame loop advances the
// process's clock; modules that wait on time (routines, tweens) are handed a clock to read.
#pragma once

#include <ctime>

namespace engine {

// One set of frame clocks. Readings are floats as the game sees them; sums are kept in double.
class Clock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;      // game seconds per physics step
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // cap on a frame's game-time delta
    static constexpr std::time_t kSimulatedEpoch = 946684800;  // 2000-01-01 00:00:00 UTC

    float time() const { return static_cast<float>(gameTime_); }
    float deltaTime() const { return delta_; }
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    long frameCount() const { return frames_; }
    float timeScale() const { return scale_; }
    // A calendar that follows this clock's real time from kSimulatedEpoch.
    std::time_t simulatedCalendar() const { return kSimulatedEpoch + static_cast<std::time_t>(realTime_); }

    void SetTimeScale(float scale);  // negative or non-finite values become 0
    // Starts a frame whose real duration was realDelta seconds (bad values count as 0).
    void BeginFrame(float realDelta);
    void AdvanceFixed() { fixedTime_ += kFixedDeltaTime; }

private:
    double gameTime_ = 0;
    double realTime_ = 0;
    double fixedTime_ = 0;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float scale_ = 1;
    long frames_ = 0;
};

// The process's clock, the one the frame loop advances.
class Time {
public:
    static constexpr float kFixedDeltaTime = Clock::kFixedDeltaTime;
    static constexpr float kMaxDeltaTime = Clock::kMaxDeltaTime;
    static constexpr std::time_t kSimulatedEpoch = Clock::kSimulatedEpoch;

    static const Clock& clock();

    // Game time, scaled by the time scale (seconds).
    static float time() { return clock().time(); }
    static float deltaTime() { return clock().deltaTime(); }
    // Real time, unscaled (seconds). In a run with a fixed frame time this is simulated too,
    // so that scripted runs are reproducible.
    static float realtimeSinceStartup() { return clock().realtimeSinceStartup(); }
    static float unscaledDeltaTime() { return clock().unscaledDeltaTime(); }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    // Game time at the start of the physics step being run.
    static float fixedTime() { return clock().fixedTime(); }
    static long frameCount() { return clock().frameCount(); }

    // True when nothing in the run may depend on the machine's speed: the frame clock is
    // simulated (a fixed frame time, or a headless run) or the input is recorded or replayed.
    // Work handed to other threads is then collected on fixed frames instead of when it is done.
    // Safe to read from any thread.
    static bool deterministic();
    static void SetDeterministic(bool on);
    // The calendar time for stamps and dates. A deterministic run reads the process clock's
    // simulated calendar, so no date reaches its output.
    static std::time_t calendarNow();

    static float timeScale() { return clock().timeScale(); }
    static void SetTimeScale(float scale);  // negative or non-finite values become 0

    // Frame loop only: starts a frame whose real duration was realDelta seconds.
    static void BeginFrame(float realDelta);
    static void AdvanceFixed();
    static void Reset();
};

}  // namespace engine
