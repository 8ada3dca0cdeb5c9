// Feeds arbitrary bytes to the --replay reader and plays back whatever it accepts, frame by
// frame, into an input frame as the application does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/input_recording.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    engine::Recording recording;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::ParseRecording(text, recording, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (size_t i = 1; i < recording.events.size(); ++i) {
        if (recording.events[i].frame < recording.events[i - 1].frame) __builtin_trap();
    }
    engine::InputReplay replay(recording);
    // Frames can be far apart: feed the frames that carry events, and the ones around them.
    engine::InputFrame input;
    long last = 0;
    for (const engine::RecordedEvent& e : recording.events) {
        for (long f = std::max(last + 1, e.frame - 1); f <= e.frame; ++f) {
            input = {};
            replay.Feed(f, input);
            (void)replay.FrameDelta(f);
        }
        last = e.frame;
    }
    if (replay.lastFrame() < last) __builtin_trap();
    return 0;
}
