// The executable's body: parses the flags, starts the engine and the game's first scene.
#pragma once

namespace game {

int GameMain(int argc, char** argv);

}  // namespace game
