// core/trace: the run's trace, one JSON object per line with "t" (real seconds), "gt" (game
// seconds), "f" (frame) and "ev". Depends on time and log. Never buffers past a line: a killed
// run keeps every line written before the kill.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    // Opens (truncates) the file, "-" for standard output, and mirrors every log line into it.
    // False if it cannot.
    static bool Open(const std::string& path);
    static void Close();
    static bool Enabled();
    // Adds t, gt and f to the event and writes it as one line.
    static void Write(const std::string& ev, nlohmann::json fields = nlohmann::json::object());
    // Writes one line its caller built whole, t, gt, f and ev included (core/json_line), for
    // lines too frequent to go through a JSON object; the newline is added.
    static void WriteLine(std::string_view line);
    // While set, the steady-clock seconds spent in Write are added to *seconds (a frame's
    // timing); null turns it off. The lines themselves are the same either way.
    static void SetTimeSink(double* seconds);

    // While it lives, its whole time counts as trace time (building a line's fields as well as
    // writing it); the Writes inside are not counted twice. Nothing when no sink is set.
    class Section {
    public:
        Section();
        ~Section();
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        double* sink_;
        std::chrono::steady_clock::time_point start_;
    };
};

}  // namespace engine
