#include "engine/core/time.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

// The process's clock and whether its run is deterministic; the flag is read by worker threads
// too (a measurement they skip in a deterministic run).
struct ProcessTime {
    Clock clock;
    std::atomic<bool> deterministic{false};
};

ProcessTime& Process() {
    static ProcessTime time;
    return time;
}

Clock& ProcessClock() { return Process().clock; }

}  // namespace

void Clock::SetTimeScale(float scale) { scale_ = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f; }

void Clock::BeginFrame(float realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    unscaledDelta_ = realDelta;
    realTime_ += realDelta;
    delta_ = std::min(realDelta * scale_, kMaxDeltaTime);
    gameTime_ += delta_;
    ++frames_;
}

const Clock& Time::clock() { return ProcessClock(); }
bool Time::deterministic() { return Process().deterministic.load(std::memory_order_relaxed); }
void Time::SetDeterministic(bool on) { Process().deterministic.store(on, std::memory_order_relaxed); }

std::time_t Time::calendarNow() {
    if (!deterministic()) return std::time(nullptr);
    return clock().simulatedCalendar();
}

void Time::SetTimeScale(float scale) { ProcessClock().SetTimeScale(scale); }
void Time::BeginFrame(float realDelta) { ProcessClock().BeginFrame(realDelta); }
void Time::AdvanceFixed() { ProcessClock().AdvanceFixed(); }

void Time::Reset() {
    ProcessClock() = Clock{};
    SetDeterministic(false);
}

}  // namespace engine
