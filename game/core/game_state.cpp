#include "game/core/game_state.h"

#include "engine/core/log.h"

namespace game {
namespace {

// Code, not state: set once before main by the composition root and never reset.
GameStateSwitcher::Switch& Registered() {
    static GameStateSwitcher::Switch registered = nullptr;
    return registered;
}

}  // namespace

std::string GameStateName(GameState state) {
    switch (state) {
        case GameState::None: return "None";
        case GameState::Loading: return "Loading";
        case GameState::Main: return "Main";
        case GameState::Battle: return "Battle";
        case GameState::GameOver: return "GameOver";
    }
    return std::to_string(static_cast<int32_t>(state));
}

void SwitchGameState(GameState state) {
    if (GameStateSwitcher::Switch switchTo = Registered()) {
        switchTo(state);
        return;
    }
    engine::Log::Error("no state machine to switch to " + GameStateName(state));
}

GameStateSwitcher::GameStateSwitcher(Switch switchTo) { Registered() = switchTo; }

}  // namespace game
