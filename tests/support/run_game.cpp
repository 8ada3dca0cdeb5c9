/*
 * Runs the executable through the shell and turns the files it leaves into a GameRun. RunGame
 * waits for the process to end before ReadRunOutput loads its stderr and trace; the search methods
 * then work on the trace in memory, either copying matching lines or returning an index from which
 * the next search can start.
 */
#include "support/run_game.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace fftest {

std::vector<nlohmann::json> GameRun::Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace) {
        // A line without the field yields the empty default and is passed over instead of
        // throwing.
        if (line.value("ev", "") == ev) out.push_back(line);
    }
    return out;
}

std::vector<nlohmann::json> GameRun::Messages(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace) {
        if (line.value("ev", "") == "msg" && line.value("type", "") == type) out.push_back(line);
    }
    return out;
}

int GameRun::FindLog(const std::string& text, int from) const {
    return Find([&](const nlohmann::json& l) { return l.value("ev", "") == "log" && l.value("text", "") == text; }, from);
}

int GameRun::FindMsg(const std::string& type, int from) const {
    return Find([&](const nlohmann::json& l) { return l.value("ev", "") == "msg" && l.value("type", "") == type; }, from);
}

int GameRun::FindWindow(const std::string& name, const std::string& op, int from) const {
    return Find(
        [&](const nlohmann::json& l) {
            return l.value("ev", "") == "window" && l.value("name", "") == name && l.value("op", "") == op;
        },
        from);
}

int GameRun::FindState(const std::string& to, int from) const {
    return Find([&](const nlohmann::json& l) { return l.value("ev", "") == "state" && l.value("to", "") == to; }, from);
}

TempDir::TempDir() {
    std::random_device rd;
    // The random numbers keep test processes that run at the same time out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() / ("flingfist-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path WriteFile(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::filesystem::path p = dir / name;
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

namespace {
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // A single quote cannot be escaped inside single quotes, so the string is closed, an
        // escaped quote added and the string reopened: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}
}  // namespace

GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    GameRun run;
    std::filesystem::path trace = dir / "trace.jsonl";
    std::filesystem::path err = dir / "stderr.txt";
    std::string cmd = Quote(FF_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " --trace " + Quote(trace.string()) + " 2>" + Quote(err.string()) + " >/dev/null";
    int status = std::system(cmd.c_str());
    // system returns a wait status, not an exit code; anything but a normal exit becomes -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadRunOutput(run, trace, err);
    return run;
}

void ReadRunOutput(GameRun& run, const std::filesystem::path& trace, const std::filesystem::path& err) {
    std::ifstream errIn(err);
    std::stringstream ss;
    ss << errIn.rdbuf();
    run.stderrText = ss.str();
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        // With exceptions off, a malformed line, such as one cut off by a crash, comes back
        // discarded and is skipped. Indices therefore count parsed lines, not lines of the file.
        if (!j.is_discarded()) run.trace.push_back(std::move(j));
    }
}

}  // namespace fftest
