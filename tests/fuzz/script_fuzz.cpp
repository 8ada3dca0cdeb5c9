// Feeds arbitrary bytes to the --script reader, then runs what it accepted through a few
// frames of its clock, so every step kind that loads is also played.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/script.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    engine::ScriptRunner runner;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!runner.Load(text, &error)) {
        if (error.empty() || !runner.steps().empty()) __builtin_trap();
        return 0;
    }
    const engine::Vec2 screen(750, 1334);
    auto emit = [](engine::PointerEventKind, engine::Vec2) {};
    auto find = [](const std::string& path) -> std::optional<engine::Vec2> {
        if (path.size() % 2 == 0) return engine::Vec2(10, 10);
        return std::nullopt;
    };
    // Long waits are allowed; a bounded number of frames is enough to reach every step kind.
    for (int frame = 1; frame <= 200 && !runner.Finished(); ++frame) {
        if (!runner.Tick(static_cast<float>(frame) * 0.05f, screen, emit, find, &error)) break;
    }
    return 0;
}
