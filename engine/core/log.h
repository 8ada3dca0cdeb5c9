// core/log: the engine log (error, warning, info) in UTF-8, to stderr and to any attached sink.
// Depends on nothing but the standard library. Never throws and never formats for the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_text.h"

namespace engine {

enum class LogLevel { Error, Warning, Info };

template <>
struct EnumText<LogLevel> {
    static constexpr std::string_view kName = "LogLevel";
    static constexpr std::array<std::pair<LogLevel, std::string_view>, 3> kValues{{
        {LogLevel::Error, "error"},
        {LogLevel::Warning, "warning"},
        {LogLevel::Info, "info"},
    }};
};

std::string_view LogLevelName(LogLevel level);

// A sink sees every line after it is attached. Sinks run on the thread that logged.
using LogSink = std::function<void(LogLevel, std::string_view)>;

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// While one lives, the lines its thread logs are kept in it instead of going out; the owner
// writes them later on its own thread (a worker's lines then land on a frame the main thread
// chooses, not whenever the worker ran). Holds nest; lines not taken go on when it goes.
class LogHold {
public:
    LogHold();
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;
    std::vector<LogLine> Take() { return std::move(lines_); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogHold* outer_ = nullptr;
};

class Log {
public:
    static void Error(std::string_view text);
    static void Warning(std::string_view text);
    static void Info(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    static void Write(const std::vector<LogLine>& lines);

    // Returns an id for RemoveSink.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);
    // Quiet runs (tests) turn the stderr copy off; sinks still see every line.
    static void SetStderr(bool enabled);
    // Drops every sink and turns stderr back on; tests call it between cases.
    static void Reset();
};

}  // namespace engine
