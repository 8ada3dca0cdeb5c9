// Runs the real executable headless and reads its trace, for scenario tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fftest {

struct GameRun {
    int exitCode = -1;
    std::string stderrText;
    std::vector<nlohmann::json> trace;

    // Lines with the given "ev" (and, when given, one field equal to a value).
    std::vector<nlohmann::json> Events(const std::string& ev) const;
    std::vector<nlohmann::json> Messages(const std::string& type) const;
    // Index of the first line at or after `from` matching pred, or -1.
    template <class Pred>
    int Find(Pred pred, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < trace.size(); ++i) {
            if (pred(trace[i])) return static_cast<int>(i);
        }
        return -1;
    }
    int FindLog(const std::string& text, int from = 0) const;
    int FindMsg(const std::string& type, int from = 0) const;
    int FindWindow(const std::string& name, const std::string& op, int from = 0) const;
    int FindState(const std::string& to, int from = 0) const;
};

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes text to dir/name and returns the path.
std::filesystem::path WriteFile(const std::filesystem::path& dir, const std::string& name, const std::string& text);

// Fills run's stderr text and trace from the files a finished run wrote.
void ReadRunOutput(GameRun& run, const std::filesystem::path& trace, const std::filesystem::path& err);

// Runs FF_EXE with args (plus --trace into dir) and collects the trace.
GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& dir);

}  // namespace fftest
