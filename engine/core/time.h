// core/time: the game and real clocks of the frame loop, the time scale and the fixed step.
// Game time is scaled by the time scale; real time is not. Only the frame loop advances them.
#pragma once

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // game seconds per physics step
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // cap on a frame's game-time delta

    // Game time, scaled by the time scale (seconds).
    static float time();
    static float deltaTime();
    // Real time, unscaled (seconds). In a run with a fixed frame time this is simulated too,
    // so that scripted runs are reproducible.
    static float realtimeSinceStartup();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    // Game time at the start of the physics step being run.
    static float fixedTime();
    static long frameCount();

    static float timeScale();
    static void SetTimeScale(float scale);  // negative or non-finite values become 0

    // Frame loop only: starts a frame whose real duration was realDelta seconds.
    static void BeginFrame(float realDelta);
    static void AdvanceFixed();
    static void Reset();
};

}  // namespace engine
