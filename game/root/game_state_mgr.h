// The top-level state machine: every switch closes the open windows and opens the one window
// of the new state; entering the battle state also starts the battle.
#pragma once

#include "game/core/game_state.h"
#include "game/core/singleton.h"

namespace game {

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    static constexpr int kWindowGroups = 5;  // one per GameState value

    void SwitchState(GameState state);
    void Init() {}
    void Clear() {}

    GameState curState = GameState::None;
    GameState preState = GameState::None;
};

}  // namespace game
