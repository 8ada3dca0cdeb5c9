#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Clock& ProcessClock() {
    static Clock clock;
    return clock;
}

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
void Time::SetTimeScale(float scale) { ProcessClock().SetTimeScale(scale); }
void Time::BeginFrame(float realDelta) { ProcessClock().BeginFrame(realDelta); }
void Time::AdvanceFixed() { ProcessClock().AdvanceFixed(); }
void Time::Reset() { ProcessClock() = Clock{}; }

}  // namespace engine
