#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Clock {
    double gameTime = 0;
    double realTime = 0;
    double fixedTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    long frames = 0;
};

Clock& C() {
    static Clock clock;
    return clock;
}

}  // namespace

float Time::time() { return static_cast<float>(C().gameTime); }
float Time::deltaTime() { return C().delta; }
float Time::realtimeSinceStartup() { return static_cast<float>(C().realTime); }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
long Time::frameCount() { return C().frames; }
float Time::timeScale() { return C().scale; }

void Time::SetTimeScale(float scale) {
    C().scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
}

void Time::BeginFrame(float realDelta) {
    Clock& c = C();
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    c.unscaledDelta = realDelta;
    c.realTime += realDelta;
    c.delta = std::min(realDelta * c.scale, kMaxDeltaTime);
    c.gameTime += c.delta;
    ++c.frames;
}

void Time::AdvanceFixed() { C().fixedTime += kFixedDeltaTime; }

void Time::Reset() { C() = Clock{}; }

}  // namespace engine
