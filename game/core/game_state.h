// The top-level states of the game and the one way lower folders ask to switch between them.
// The state machine itself (closing and opening windows, starting the battle) lives with the
// composition root, which registers it here; game/core never names it.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class GameState : int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };

// The value's name, or its decimal text when it has none.
std::string GameStateName(GameState state);

// Switches the game to `state` through the registered state machine (an error when none is).
void SwitchGameState(GameState state);

// Registers the state machine's switch, once, at static initialisation of the composition root.
struct GameStateSwitcher {
    using Switch = void (*)(GameState);
    explicit GameStateSwitcher(Switch switchTo);
};

}  // namespace game
