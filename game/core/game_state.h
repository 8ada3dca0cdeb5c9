// The top-level states of the game.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class GameState : int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };

// The value's name, or its decimal text when it has none.
std::string GameStateName(GameState state);

}  // namespace game
