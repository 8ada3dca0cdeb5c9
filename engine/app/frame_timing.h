// app/frame_timing: where one frame's steady-clock time went, phase by phase, for the frame
// benchmark and profiling. Filled only while a frame is given one; the times never reach the
// game, its trace or its clock, so a --dt --seed run writes the same bytes timed or not.
#pragma once

#include <array>
#include <chrono>

namespace engine {

enum class FramePhase {
    Physics,    // the physics steps (with their contact callbacks) and the poses kept for drawing
    GameLogic,  // everything else of the frame: input, updates, controllers, routines, tweens
    Draw,       // building the draw list and handing it to the render device
    Trace,      // writing trace lines, wherever in the frame they are written, and the probe
};
inline constexpr int kFramePhaseCount = 4;

// One frame's seconds per phase; each second is counted in exactly one phase.
struct FrameTimes {
    std::array<double, kFramePhaseCount> seconds{};

    double& operator[](FramePhase p) { return seconds[static_cast<int>(p)]; }
    double operator[](FramePhase p) const { return seconds[static_cast<int>(p)]; }
    double Total() const { return seconds[0] + seconds[1] + seconds[2] + seconds[3]; }
};

using FrameClock = std::chrono::steady_clock;

inline double SecondsSince(FrameClock::time_point start) {
    return std::chrono::duration<double>(FrameClock::now() - start).count();
}

}  // namespace engine
