#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// A simulated display and game loop on a simulated clock (seconds).
struct Display {
    double refreshHz;     // the real panel's rate
    bool swapBlocks;      // vsync works: a swap returns at the next refresh
};

struct Outcome {
    double framesPerSecond = 0;  // over the frames after the first second
    bool capping = false;
    int capStartedOn = -1;       // frame index when capping started, -1 never or from the start
    double waited = 0;           // total wait asked for
    double shortestFrame = 1e9;  // after the first second
};

// work(i): seconds frame i spends before its present.
template <class Work>
Outcome Simulate(const Display& display, FramePacer& pacer, int frames, Work work) {
    Outcome out;
    double now = 0, lastStart = 0;
    int counted = 0;
    double countedFrom = -1;
    for (int i = 0; i < frames; ++i) {
        const double start = now;
        if (i > 0 && start >= 1.0) {
            if (countedFrom < 0) countedFrom = lastStart;
            out.shortestFrame = std::min(out.shortestFrame, start - lastStart);
            ++counted;
        }
        lastStart = start;
        now += work(i);
        if (display.swapBlocks) {
            const double period = 1.0 / display.refreshHz;
            now = std::ceil(now / period + 1e-9) * period;
        }
        const double wait = pacer.AfterPresent(now);
        EXPECT_GE(wait, 0.0);
        if (pacer.JustStartedCapping()) out.capStartedOn = i;
        out.waited += wait;
        now += wait;
    }
    out.framesPerSecond = counted / (lastStart - countedFrom);
    out.capping = pacer.capping();
    return out;
}

TEST(FramePacer, HoldsFramesToTheRefreshOnlyWhereTheSwapDoesNot) {
    struct Case {
        const char* name;
        double reportedHz;  // what the display says; 0 unknown
        bool vsyncAccepted;
        Display display;
        double work;        // seconds of work a frame
        double expectedFps;
        bool expectCapping;
    } cases[] = {
        {"vsync paces", 60, true, {60, true}, 0.003, 60, false},
        {"vsync accepted but ignored", 60, true, {60, false}, 1.0 / 140, 60, true},
        {"vsync refused", 60, false, {60, false}, 1.0 / 140, 60, true},
        {"refresh unknown", 0, false, {60, false}, 0.001, FramePacer::kDefaultRefreshHz, true},
        {"a 144 Hz display without vsync", 144, true, {144, false}, 0.002, 144, true},
        {"frames slower than the refresh", 60, true, {60, false}, 0.025, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.reportedHz, c.vsyncAccepted);
        Outcome out = Simulate(c.display, pacer, 600, [&](int) { return c.work; });
        EXPECT_NEAR(out.framesPerSecond, c.expectedFps, c.expectedFps * 0.01);
        EXPECT_EQ(out.capping, c.expectCapping);
        if (!c.expectCapping) {
            EXPECT_EQ(out.waited, 0.0);
        }
    }
}

TEST(FramePacer, FindsIgnoredVsyncWithinAFewFramesAndRefusedVsyncAtOnce) {
    FramePacer ignored(60, true);
    Outcome out = Simulate({60, false}, ignored, 60, [](int) { return 0.004; });
    EXPECT_EQ(out.capStartedOn, FramePacer::kFastSwapsForMissingVsync);
    FramePacer refused(60, false);
    EXPECT_GT(refused.AfterPresent(0.004), 0.0) << "the very first frame already waits";
    EXPECT_TRUE(refused.capping());
}

TEST(FramePacer, AFrameThatRanLateIsNotMadeUpWithShortOnes) {
    FramePacer pacer(60, false);
    // One 100 ms hitch in the middle of quick frames.
    Outcome out = Simulate({60, false}, pacer, 300, [](int i) { return i == 150 ? 0.1 : 0.002; });
    EXPECT_GE(out.shortestFrame, 1.0 / 60 - 1e-9);
}

}  // namespace
}  // namespace engine
