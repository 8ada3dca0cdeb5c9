// Samples the pointer of a stroke once per interval of real time, so that the drawn line, the
// 15-pixel filter and the glove flings see the same samples at 30, 60 or 120 frames a second: a
// pointer event that ends a frame longer than one interval yields one sample per interval,
// spread evenly along the movement since the previous event; an event in a frame shorter than
// one interval waits until the next sample is due. Several events in one frame of an interval
// or more each count. Pure arithmetic, main thread.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace game {

class StrokeSampler {
public:
    // The rate the game's stroke numbers (15 pixels, one fling per sample) were tuned at.
    static constexpr float kInterval = 1.0f / 60.0f;

    // The finger went down at `at`, reported in a frame of `frameSeconds` ending at real time
    // `now`. It is dated back by the whole intervals of its frame: moves reported in the same
    // frame happened after it, during that frame.
    void Begin(engine::Vec2 at, float now, float frameSeconds);
    // The finger is at `at` at real time `now`, in a frame of `frameSeconds`: the samples to
    // take, in order, the last one `at` (none while the next sample is not due). A move after a rest yields at most the intervals of
    // this one frame, since the finger travelled while the frame ran; a move with no known
    // start yields itself.
    std::vector<engine::Vec2> Move(engine::Vec2 at, float now, float frameSeconds);
    // The finger was lifted: the move still held back, if any, is the stroke's last sample.
    std::optional<engine::Vec2> End();

private:
    bool known_ = false;
    bool held_ = false;     // the last event waits for the next sample
    engine::Vec2 last_{0};  // where the previous event left the finger
    float clock_ = 0;       // real time of the last sample taken
};

}  // namespace game
