/*
 * Keeps one process-wide output file and turns events into JSON lines for it. Open installs a log
 * sink that feeds log lines back through Write, and Close removes that sink before it lets go of
 * the file. Write and WriteLine return at once while no file is open. Otherwise each holds a
 * Section, which adds its elapsed time to the sink given to SetTimeSink.
 */
#include "engine/core/trace.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

#include "engine/core/json_line.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct TraceFile {
    std::FILE* file = nullptr;
    int logSink = 0;
    double* timeSink = nullptr;
    ~TraceFile() { CloseFile(); }
    // Standard output is not ours to close, so it is only let go. The null makes a second call
    // harmless and turns Enabled false.
    void CloseFile() {
        if (file && file != stdout) std::fclose(file);
        file = nullptr;
    }
};

TraceFile& T() {
    static TraceFile t;
    return t;
}

}  // namespace

bool Trace::Open(const std::string& path) {
    // Drops the previous file and log sink first, so opening twice does not mirror each log line
    // twice.
    Close();
    T().file = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!T().file) {
        Log::Error("trace: cannot open " + path + " for writing");
        return false;
    }
    T().logSink = Log::AddSink([](LogLevel level, std::string_view text) {
        Write("log", {{"level", std::string(LogLevelName(level))}, {"text", std::string(text)}});
    });
    return true;
}

void Trace::Close() {
    if (T().logSink) Log::RemoveSink(T().logSink);
    T().logSink = 0;
    T().CloseFile();
}

bool Trace::Enabled() { return T().file != nullptr; }

void Trace::SetTimeSink(double* seconds) { T().timeSink = seconds; }

// Takes the sink out of the shared slot while this Section lives, so a nested one finds null and
// counts nothing. An outer Section of 5 ms around a Write of 2 ms adds 5, not 7. The destructor
// puts the pointer back, so the double must outlive the Section.
Trace::Section::Section() : sink_(T().timeSink) {
    if (!sink_) return;
    T().timeSink = nullptr;
    start_ = std::chrono::steady_clock::now();
}

Trace::Section::~Section() {
    if (!sink_) return;
    *sink_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    T().timeSink = sink_;
}

void Trace::Write(const std::string& ev, nlohmann::json fields) {
    std::FILE* f = T().file;
    if (!f) return;
    Section timed;
    // The dump of the merged object, written without building it: the four common members and
    // the fields, in key order; a field named like a common member replaces it.
    std::string text;
    text.reserve(256);
    JsonLine out(text);
    out.BeginObject();
    struct Common {
        std::string_view key;
        void (*write)(JsonLine&, const std::string&);
    };
    // Must stay sorted by key, as the merge below only moves forward.
    static constexpr Common kCommon[] = {
        {"ev", [](JsonLine& o, const std::string& e) { o.String(e); }},
        {"f", [](JsonLine& o, const std::string&) { o.Int(Time::frameCount()); }},
        {"gt", [](JsonLine& o, const std::string&) { o.Number(Time::time()); }},
        {"t", [](JsonLine& o, const std::string&) { o.Number(Time::realtimeSinceStartup()); }},
    };
    const Common* common = std::begin(kCommon);
    // Writes the common members that sort before the key. Fields "level" and "text" give ev, f,
    // gt, level, t, text.
    auto writeCommonBefore = [&](const std::string* key) {
        for (; common != std::end(kCommon) && (!key || common->key <= *key); ++common) {
            if (key && common->key == *key) continue;  // the field's own value wins
            out.Key(common->key);
            common->write(out, ev);
        }
    };
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items()) {
            writeCommonBefore(&k);
            // Invalid UTF-8 is replaced instead of throwing, and the indent of -1 keeps the value
            // on one line.
            out.Key(k).Raw(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    // Null writes the members left over, which is all four when there were no fields.
    writeCommonBefore(nullptr);
    out.EndObject();
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
}

void Trace::WriteLine(std::string_view line) {
    std::FILE* f = T().file;
    if (!f) return;
    Section timed;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

}  // namespace engine
