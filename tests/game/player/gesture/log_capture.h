// Collects the log lines written while it lives (from any thread), for asserting on errors.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace gesture_test {

// The sink holds this object's address and the id removes that one sink, so copying is deleted: a
// copy would remove the same sink again.
class LogCapture {
  public:
    LogCapture() {
        id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex);
            // The text arrives as a view, so it is copied into a string that the assertions can
            // still read after the logging call returns.
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Matches the level exactly and part anywhere in the text; an empty part matches any line of
    // that level.
    bool Has(engine::LogLevel level, const std::string& part) const {
        std::lock_guard lock(mutex);
        for (const auto& line : lines) {
            if (line.level == level && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    size_t Count(engine::LogLevel level) const {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const auto& line : lines) n += line.level == level;
        return n;
    }

  private:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    mutable std::mutex mutex;
    std::vector<Line> lines;
    int id = 0;
};

}  // namespace gesture_test
