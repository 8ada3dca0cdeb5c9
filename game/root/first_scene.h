// The scene a run opens with: the game's "Scenes/Main", or a developer scene (--sandbox).
#pragma once

namespace engine {
class Application;
}

namespace game {

bool OpenFirstScene(engine::Application& app);

}  // namespace game
