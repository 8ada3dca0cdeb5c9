// The battle: starts it when the game enters its battle state and ends it on the first win or
// loss, then shows the outcome window after a fixed wait.
#pragma once

#include "engine/routine/routine.h"
#include "game/battle/battle_state.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"

namespace game {

class BattleMgr : public Singleton<BattleMgr> {
public:
    static constexpr float WIN_WAIT = 2.0f;   // game seconds from the win to the outcome window
    static constexpr float LOSS_WAIT = 1.0f;  // game seconds from the loss to the outcome window

    void Init() { InitMsg(); }
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void StartBattle();
    void Update();

    void OnGameStart(const Args& args);
    void OnGameWin(const Args& args);
    void OnGameLoss(const Args& args);
    void OnRestartGame(const Args& args);

    BattleState state = BattleState::Wait;
    float LevelTime = 0;
    bool levelStart = false;

private:
    static engine::Routine CoDelayWin();
    static engine::Routine CoDelayLoss();
};

}  // namespace game
