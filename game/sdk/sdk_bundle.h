// The analytics stand-in: level start, success and failure events, appended as JSON lines to
// analytics.jsonl in the save folder and written to the trace as "analytics" lines.
// Fire-and-forget: a failed write is logged once and never reaches the caller. Main thread only.
#pragma once

#include <filesystem>
#include <string>

namespace game {

class SDKBundle {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    static void OnGameStarted(const std::string& levelText);
    static void GameSuccess(const std::string& levelText, int score);
    static void GameFailed(const std::string& levelText, int score);

    // The folder of analytics.jsonl. Until set, the folder of the open save file is used; with
    // neither (a store kept in memory) events only go to the trace.
    static void SetSaveDir(const std::filesystem::path& dir);
    // The file events are appended to now; empty when there is none.
    static std::filesystem::path FilePath();
};

}  // namespace game
