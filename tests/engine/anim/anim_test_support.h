// Shared helpers of the anim tests: a log capture and a component that records its events.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"

namespace engine::anim_test {

// Every log line of the test, as "error: text" / "warning: text".
class LogCapture {
public:
    LogCapture() {
        id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            lines.push_back(std::string(LogLevelName(level)) + ": " + std::string(text));
        });
    }
    ~LogCapture() { Log::RemoveSink(id_); }
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

}  // namespace engine::anim_test
