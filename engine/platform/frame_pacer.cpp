#include "engine/platform/frame_pacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(double refreshHz, bool vsyncOn)
    : period_(1.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)), capping_(!vsyncOn) {}

double FramePacer::AfterPresent(double now) {
    justStarted_ = false;
    if (!started_) {
        // The first present has no interval to judge the swap by.
        started_ = true;
        lastPresent_ = nextFrame_ = now;
        if (!capping_) return 0;
    }
    const double sinceLast = now - lastPresent_;
    lastPresent_ = now;
    if (!capping_) {
        fastSwaps_ = sinceLast < period_ * kFastSwapFraction ? fastSwaps_ + 1 : 0;
        if (fastSwaps_ < kFastSwapsForMissingVsync) return 0;
        capping_ = justStarted_ = true;
        nextFrame_ = now;
    }
    // One refresh after the last frame's start. A frame that ran late starts the next at once
    // and the schedule counts on from there, rather than making the time up with short frames.
    nextFrame_ = std::max(nextFrame_ + period_, now);
    return nextFrame_ - now;
}

}  // namespace engine
