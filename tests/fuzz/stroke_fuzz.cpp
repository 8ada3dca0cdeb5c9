// Feeds arbitrary strokes to the gesture recognizer with the shipped patterns: any number of
// lines, any floats (infinities, NaN, huge, tiny, repeated points), scaled or not, searched on
// one to three threads. The first byte picks the options; each point takes eight bytes and a
// point whose first byte is 0xff ends the current line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "game/player/gesture/pattern_loader.h"
#include "game/player/gesture/recognizer.h"

namespace gr = game::GestureRecognizer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    static const gr::PatternList patterns = gr::LoadGesturePatterns(std::string(FF_SOURCE_DIR) + "/content");
    if (patterns.empty()) __builtin_trap();
    if (size == 0) return 0;
    const uint8_t options = data[0];
    gr::Recognizer recognizer(patterns, 1 + options % 3);
    const bool normalizeScale = (options & 0x10) != 0;

    gr::GestureData drawing;
    drawing.lines.emplace_back();
    for (size_t at = 1; at + 8 <= size; at += 8) {
        if (data[at] == 0xff) {
            drawing.lines.emplace_back();
            drawing.lines.back().closedLine = (data[at + 1] & 1) != 0;
            continue;
        }
        float xy[2];
        std::memcpy(xy, data + at, sizeof xy);
        drawing.lines.back().points.emplace_back(xy[0], xy[1]);
    }
    std::optional<gr::RecognitionResult> result = recognizer.Recognize(drawing, normalizeScale);
    if (result) {
        float score = result->score.score();
        if (!std::isfinite(score) || score < 0 || score > 1) __builtin_trap();
    }
    return 0;
}
