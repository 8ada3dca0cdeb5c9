#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

// The worker threads of the recognizer may log, so the sink list is guarded.
struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = true;
};

LogState& State() {
    static LogState state;
    return state;
}

thread_local LogHold* t_hold = nullptr;

}  // namespace

LogHold::LogHold() : outer_(t_hold) { t_hold = this; }
LogHold::~LogHold() {
    t_hold = outer_;
    Log::Write(lines_);  // lines never taken are not lost: they go on to the outer hold or out
}

void Log::Write(const std::vector<LogLine>& lines) {
    for (const LogLine& line : lines) Write(line.level, line.text);
}

std::string_view LogLevelName(LogLevel level) {
    std::string_view name = EnumName(level);
    return name.empty() ? EnumName(LogLevel::Info) : name;
}

void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (t_hold) {
        t_hold->lines_.push_back({level, std::string(text)});
        return;
    }
    LogState& s = State();
    std::vector<SinkEntry> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                         LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
        }
        sinks = s.sinks;
    }
    // Called outside the lock so a sink may log or remove itself.
    for (auto& entry : sinks) entry.sink(level, text);
}

int Log::AddSink(LogSink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back({s.nextId, std::move(sink)});
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderr(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

void Log::Reset() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    s.toStderr = true;
}

}  // namespace engine
