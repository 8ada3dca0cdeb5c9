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

std::string GameStateName(GameState state) { return engine::EnumNameOrNumber(state); }

void SwitchGameState(GameState state) {
    if (GameStateSwitcher::Switch switchTo = Registered()) {
        switchTo(state);
        return;
    }
    engine::Log::Error("no state machine to switch to " + GameStateName(state));
}

GameStateSwitcher::GameStateSwitcher(Switch switchTo) { Registered() = switchTo; }

}  // namespace game
