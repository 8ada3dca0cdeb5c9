// platform/frame_pacer: holds a window's frames to the display's refresh where the buffer swap
// does not (vsync refused, or accepted and ignored, as by software drivers and virtual
// displays). Timing arithmetic only: the platform reads the clock and does the waiting.
#pragma once

namespace engine {

class FramePacer {
public:
    // Taken when the display does not say its refresh rate.
    static constexpr double kDefaultRefreshHz = 60.0;
    // Swaps this much shorter than a refresh, this many times in a row, mean vsync is missing.
    static constexpr double kFastSwapFraction = 0.5;
    static constexpr int kFastSwapsForMissingVsync = 10;

    // refreshHz <= 0: unknown. vsyncOn: the swap interval was accepted.
    FramePacer(double refreshHz, bool vsyncOn);

    // Call right after each present with the clock's time (seconds); returns how long to wait
    // before the next frame begins (0 while vsync paces the frames).
    double AfterPresent(double now);

    bool capping() const { return capping_; }
    // True once, on the present that turned capping on (so the platform logs it once).
    bool JustStartedCapping() const { return justStarted_; }
    double refreshHz() const { return 1.0 / period_; }

private:
    double period_;
    bool capping_;
    bool justStarted_ = false;
    bool started_ = false;
    double lastPresent_ = 0;
    double nextFrame_ = 0;
    int fastSwaps_ = 0;
};

}  // namespace engine
