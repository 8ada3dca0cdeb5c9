// Ties the engine's modules into the application's frame and opens the game's first scene:
// save folder, layers, pointer routing, tweens, debug input, the script, the ads stand-in.
#pragma once

#include <filesystem>

namespace engine {
class Application;
}

namespace game {

// False (with the reason logged) when the run cannot start: a bad script, no first scene.
// saveDir is the run's save folder (RunSaveDir), ready to open.
bool SetUpGame(engine::Application& app, const std::filesystem::path& saveDir);

}  // namespace game
