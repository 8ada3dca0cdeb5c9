// The top-level states of the game and the one way lower folders ask to switch between them.
// The state machine itself (closing and opening windows, starting the battle) lives with the
// composition root, which registers it here; game/core never names it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/enum_text.h"

namespace game {

enum class GameState : int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };

}  // namespace game

template <>
struct engine::EnumText<game::GameState> {
    static constexpr std::string_view kName = "GameState";
    static constexpr std::array<std::pair<game::GameState, std::string_view>, 5> kValues{{
        {game::GameState::None, "None"},
        {game::GameState::Loading, "Loading"},
        {game::GameState::Main, "Main"},
        {game::GameState::Battle, "Battle"},
        {game::GameState::GameOver, "GameOver"},
    }};
};

namespace game {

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
