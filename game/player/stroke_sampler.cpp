#include "game/player/stroke_sampler.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// Clock readings a little short of a whole interval still count as one (a frame time such as
// 0.0166667 s, float clocks).
constexpr float kSlack = 0.01f;

int WholeIntervals(float seconds) {
    return std::max(0, static_cast<int>(std::floor(seconds / StrokeSampler::kInterval + kSlack)));
}
}  // namespace

void StrokeSampler::Begin(engine::Vec2 at, float now, float frameSeconds) {
    known_ = true;
    held_ = false;
    last_ = at;
    clock_ = now - static_cast<float>(WholeIntervals(frameSeconds)) * kInterval;
}

std::vector<engine::Vec2> StrokeSampler::Move(engine::Vec2 at, float now, float frameSeconds) {
    if (!known_) {
        Begin(at, now, 0);
        return {at};
    }
    int due = WholeIntervals(now - clock_);
    int inFrame = std::max(1, static_cast<int>(std::ceil(frameSeconds / kInterval - kSlack)));
    if (due > inFrame) {
        due = inFrame;
        clock_ = now;
    } else if (due > 0) {
        clock_ += static_cast<float>(due) * kInterval;
    } else if (frameSeconds + kSlack * kInterval < kInterval) {
        last_ = at;  // a short frame before the next sample is due: held, as a 60-frame game would
        held_ = true;
        return {};
    } else {
        due = 1;  // several events in one frame: each counts, the clock waits for the next one
    }
    std::vector<engine::Vec2> out;
    for (int i = 1; i <= due; ++i) out.push_back(last_ + (at - last_) * (static_cast<float>(i) / static_cast<float>(due)));
    last_ = at;
    held_ = false;
    return out;
}

std::optional<engine::Vec2> StrokeSampler::End() {
    bool held = known_ && held_;
    known_ = held_ = false;
    if (!held) return std::nullopt;
    return last_;
}

}  // namespace game
