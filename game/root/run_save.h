// The save a run plays from: the save folder, or for a replay a store in memory that starts
// from the recording's level counters, so watching a recorded battle never changes the
// player's own progress. Main thread, at start-up.
#pragma once

#include <filesystem>

namespace engine {
class Application;
struct Options;
}

namespace game {

// The folder the run's save lives in; empty for a replay, which plays from memory.
std::filesystem::path RunSaveDir(const engine::Options& options);

// Opens the save of the run in dir (RunSaveDir's answer) and tells a recording which level
// counters it starts from.
void OpenRunSave(engine::Application& app, const std::filesystem::path& dir);

}  // namespace game
