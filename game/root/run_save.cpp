/*
 * Decides where a run's progress is kept and fills in the starting levels. A replay gets its
 * levels from the recording, while a normal run reads them from the opened save and hands them to
 * the application.
 */
#include "game/root/run_save.h"

#include <filesystem>

#include "engine/app/application.h"
#include "engine/prefs/prefs.h"
#include "game/data/save_keys.h"
#include "game/sdk/sdk_bundle.h"

namespace game {

std::filesystem::path RunSaveDir(const engine::Options& options) {
    if (!options.replayFile.empty()) return {};
    return options.saveDir.empty() ? engine::Prefs::DefaultDir() : std::filesystem::path(options.saveDir);
}

void OpenRunSave(engine::Application& app, const std::filesystem::path& dir) {
    engine::Prefs& prefs = engine::Prefs::Instance();
    if (const engine::RecordingStart* replay = app.replayStart()) {
        // Closed before the two writes below, so they stay in memory and do not reach the player's
        // save.
        prefs.Close();
        prefs.SetInt(SaveKeys::LEVEL.key, replay->level);
        prefs.SetInt(SaveKeys::LOG_LEVEL.key, replay->logLevel);
        SDKBundle::SetSaveDir({});
        return;
    }
    prefs.Open(dir);
    SDKBundle::SetSaveDir(dir);
    // Needs the store opened above; a key it lacks yields its default.
    app.SetStartLevels(prefs.GetInt(SaveKeys::LEVEL.key, SaveKeys::LEVEL.defaultValue),
                       prefs.GetInt(SaveKeys::LOG_LEVEL.key, SaveKeys::LOG_LEVEL.defaultValue));
}

}  // namespace game
