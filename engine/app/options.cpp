/*
 * Turns the command-line words into Options in one pass from left to right. Plain switches are set
 * directly in ParseOptions; a flag with a value is looked up in the ValueFlags table, whose parser
 * checks the value, stores it and returns an error text, empty on success. The first bad word ends
 * the pass, and combinations that exclude each other are checked once all words are read. On an
 * error the options may be partly filled, so a caller has to look at error first.
 */
#include "engine/app/options.h"

#include <cmath>
#include <functional>
#include <map>

namespace engine {
namespace {

bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        float v = std::stof(text, &used);
        // stof stops at the first character it cannot use, so the count must cover the whole text:
        // "1.5s" uses 3 of 4 and is refused. It also accepts "inf" and "nan", which isfinite turns
        // away.
        if (used != text.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// Text without a number and values outside long both make stol throw, and the catch turns that
// into false. The range is the platform's long, which also caps --seed although its field is
// wider.
bool ParseLong(const std::string& text, long& out) {
    try {
        size_t used = 0;
        long v = std::stol(text, &used);
        if (used != text.size()) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    long a = 0, b = 0;
    // Splits at the first x, so "1280x720" gives 1280 and 720, while "12x34x5" fails because
    // "34x5" is not a whole number. w and h stay untouched on failure.
    if (x == std::string::npos || !ParseLong(text.substr(0, x), a) || !ParseLong(text.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool ParseScreenshot(const std::string& text, Screenshot& out) {
    // Only the first colon separates, so the file name may hold more of them: "2.5:C:/a.png" is
    // 2.5 seconds and "C:/a.png".
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    if (!ParseFloat(text.substr(0, colon), out.atSeconds) || out.atSeconds < 0) return false;
    out.file = text.substr(colon + 1);
    return true;
}

using ValueParser = std::function<std::string(Options&, const std::string&)>;

// Built on the first call and shared from then on. Giving a flag twice overwrites the earlier
// value, except for --screenshot, which appends.
const std::map<std::string, ValueParser>& ValueFlags() {
    static const std::map<std::string, ValueParser> flags = {
        {"--save-dir", [](Options& o, const std::string& v) { o.saveDir = v; return std::string(); }},
        {"--seed", [](Options& o, const std::string& v) {
             long s = 0;
             if (!ParseLong(v, s) || s < 0) return std::string("--seed needs a non-negative integer, got '" + v + "'");
             o.seed = static_cast<unsigned long long>(s);
             return std::string();
         }},
        {"--dt", [](Options& o, const std::string& v) {
             float f = 0;
             // The same range ParseStart in input_recording.cpp accepts for a recording's dt;
             // widening it here alone would let a run record a start line that cannot be replayed.
             if (!ParseFloat(v, f) || f <= 0 || f > 1) return std::string("--dt needs seconds in (0, 1], got '" + v + "'");
             o.fixedFrameTime = f;
             return std::string();
         }},
        {"--seconds", [](Options& o, const std::string& v) {
             float f = 0;
             if (!ParseFloat(v, f) || f < 0) return std::string("--seconds needs a non-negative number, got '" + v + "'");
             o.seconds = f;
             return std::string();
         }},
        {"--frames", [](Options& o, const std::string& v) {
             long n = 0;
             if (!ParseLong(v, n) || n < 0) return std::string("--frames needs a non-negative integer, got '" + v + "'");
             o.frames = n;
             return std::string();
         }},
        {"--trace", [](Options& o, const std::string& v) { o.traceFile = v; return std::string(); }},
        {"--size", [](Options& o, const std::string& v) {
             if (!ParseSize(v, o.width, o.height)) return std::string("--size needs WxH (16-8192), got '" + v + "'");
             return std::string();
         }},
        {"--screenshot", [](Options& o, const std::string& v) {
             Screenshot s;
             if (!ParseScreenshot(v, s)) return std::string("--screenshot needs T:FILE, got '" + v + "'");
             o.screenshots.push_back(s);
             return std::string();
         }},
        {"--script", [](Options& o, const std::string& v) { o.scriptFile = v; return std::string(); }},
        {"--sandbox", [](Options& o, const std::string& v) { o.sandbox = v; return std::string(); }},
        {"--probe", [](Options& o, const std::string& v) {
             float f = 0;
             if (!ParseFloat(v, f) || f <= 0) return std::string("--probe needs positive seconds, got '" + v + "'");
             o.probeSeconds = f;
             return std::string();
         }},
        {"--ads", [](Options& o, const std::string& v) {
             if (v != "instant" && v != "simulated" && v != "none")
                 return std::string("--ads needs instant, simulated or none, got '" + v + "'");
             o.ads = v;
             return std::string();
         }},
        {"--recognize", [](Options& o, const std::string& v) { o.recognizeFile = v; return std::string(); }},
        {"--record", [](Options& o, const std::string& v) { o.recordFile = v; return std::string(); }},
        {"--replay", [](Options& o, const std::string& v) { o.replayFile = v; return std::string(); }},
    };
    return flags;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") r.options.headless = true;
        else if (a == "--demo") r.options.demo = true;
        else if (a == "--autoplay") r.options.autoplay = true;
        else if (a == "--help" || a == "-h") r.options.help = true;
        else if (auto it = ValueFlags().find(a); it != ValueFlags().end()) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return r;
            }
            // The next word is taken as the value whatever it looks like, so "--seed -1" reaches
            // the seed parser and gets its range message. The ++i also keeps the loop from reading
            // the value as a flag.
            r.error = it->second(r.options, args[++i]);
            if (!r.error.empty()) return r;
        } else {
            r.error = "unknown flag '" + a + "' (see --help)";
            return r;
        }
    }
    const Options& o = r.options;
    // These tests do not return, so when several combinations clash the last message stands.
    if (!o.replayFile.empty() && !o.scriptFile.empty()) r.error = "--replay plays recorded input; it cannot take a --script too";
    if (!o.replayFile.empty() && !o.recordFile.empty()) r.error = "--record and --replay cannot be combined";
    if (!o.replayFile.empty() && o.autoplay) r.error = "--replay plays recorded input; it cannot take --autoplay too";
    return r;
}

// Written by hand and not built from ValueFlags, so a new flag needs an entry in both.
std::string UsageText() {
    return "usage: flingfist [--headless] [--save-dir DIR] [--seed N] [--dt S] [--seconds S | --frames N]\n"
           "                 [--trace FILE|-] [--size WxH] [--screenshot T:FILE] [--script FILE] [--probe S]\n"
           "                 [--ads instant|simulated|none] [--demo] [--sandbox ragdoll]\n"
           "                 [--record FILE | --replay FILE] [--recognize FILE] [--autoplay]\n";
}

}  // namespace engine
