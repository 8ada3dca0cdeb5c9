// app/options: the executable's flags, parsed with clear errors. Never touches the world.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Screenshot {
    float atSeconds = 0;  // real seconds since start
    std::string file;
};

struct Options {
    bool headless = false;
    std::string saveDir;
    std::optional<unsigned long long> seed;
    std::optional<float> fixedFrameTime;  // --dt
    std::optional<float> seconds;
    std::optional<long> frames;
    std::string traceFile;
    int width = 0, height = 0;  // 0: the platform's default
    std::vector<Screenshot> screenshots;
    std::string scriptFile;
    bool demo = false;
    std::string sandbox;
    std::optional<float> probeSeconds;
    std::string ads = "simulated";
    std::string recognizeFile;
    std::string recordFile;  // --record: the run's input events go there
    std::string replayFile;  // --replay: the run's input comes from there
    bool autoplay = false;  // the game plays itself through the pointer
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the flags were good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace engine
