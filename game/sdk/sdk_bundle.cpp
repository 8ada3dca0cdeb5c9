/*
 * Turns level events into JSON and sends each to two places, the trace first and then a file with
 * one event per line. The file's path is worked out afresh for every event, so a change of save
 * folder takes effect with the next one. The folder and the warning flag live in one process-wide
 * state object.
 */
#include "game/sdk/sdk_bundle.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"

namespace game {

namespace {

struct AnalyticsState {
    std::filesystem::path saveDir;
    bool warned = false;  // one warning per run is enough for a folder that cannot be written
};

AnalyticsState& State() { return engine::Singletons::Instance<AnalyticsState>(); }

void Append(const nlohmann::json& event) {
    std::filesystem::path file = SDKBundle::FilePath();
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a level text is replaced, since a strict dump would throw.
    out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    // One test covers both a failed open and a failed write, as the stream keeps its error state.
    if (!out && !State().warned) {
        State().warned = true;
        engine::Log::Warning("analytics: cannot append to " + file.string() + "; events go to the trace only");
    }
}

void Report(const std::string& name, const std::string& levelText, const int* score) {
    nlohmann::json event{{"event", name}, {"level", levelText}};
    // A start event passes null, which leaves the key out altogether; a score of 0 is still
    // written.
    if (score) event["score"] = *score;
    engine::Trace::Write("analytics", event);
    // Added after the trace write, so only the line in the file carries it.
    event["realtime"] = engine::Time::realtimeSinceStartup();
    Append(event);
}

}  // namespace

void SDKBundle::OnGameStarted(const std::string& levelText) { Report("OnGameStarted", levelText, nullptr); }

void SDKBundle::GameSuccess(const std::string& levelText, int score) { Report("GameSuccess", levelText, &score); }

void SDKBundle::GameFailed(const std::string& levelText, int score) { Report("GameFailed", levelText, &score); }

void SDKBundle::SetSaveDir(const std::filesystem::path& dir) {
    State().saveDir = dir;
    // A new folder gets its own chance to warn.
    State().warned = false;
}

std::filesystem::path SDKBundle::FilePath() {
    std::filesystem::path dir = State().saveDir;
    if (dir.empty()) {
        const std::filesystem::path& prefsFile = engine::Prefs::Instance().FilePath();
        if (!prefsFile.empty()) dir = prefsFile.parent_path();
    }
    return dir.empty() ? dir : dir / kFileName;
}

}  // namespace game
