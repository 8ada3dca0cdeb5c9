/*
 * Runs a battle's course from messages. StartBattle readies the player and the enemies and opens
 * the battle to an outcome, and OnGameStart starts the clock that Update advances. The first win
 * or loss stops the clock, closes the battle to further outcomes and starts a coroutine, which
 * waits, asks for an advertisement, switches the game state and fills in the result window.
 */
#include "game/battle/battle_mgr.h"

#include <string>

#include "engine/core/time.h"
#include "game/battle/level_mgr.h"
#include "game/core/co_delegator.h"
#include "game/core/game_state.h"
#include "game/core/send.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_mgr.h"
#include "game/sdk/ad_manager.h"
#include "game/sdk/sdk_bundle.h"
#include "game/ui/game_over_window.h"

namespace game {

std::string BattleStateName(BattleState state) { return engine::EnumNameOrNumber(state); }

void BattleMgr::InitMsg() {
    Send::RegisterMsg(SendType::GameWin, Listen(this, &BattleMgr::OnGameWin));
    Send::RegisterMsg(SendType::GameLoss, Listen(this, &BattleMgr::OnGameLoss));
    Send::RegisterMsg(SendType::GameStart, Listen(this, &BattleMgr::OnGameStart));
    Send::RegisterMsg(SendType::RestartGame, Listen(this, &BattleMgr::OnRestartGame));
}

// Mirrors InitMsg entry for entry: a handler registered there needs its matching line here.
void BattleMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::GameWin, Listen(this, &BattleMgr::OnGameWin));
    Send::UnregisterMsg(SendType::GameLoss, Listen(this, &BattleMgr::OnGameLoss));
    Send::UnregisterMsg(SendType::GameStart, Listen(this, &BattleMgr::OnGameStart));
    Send::UnregisterMsg(SendType::RestartGame, Listen(this, &BattleMgr::OnRestartGame));
}

void BattleMgr::StartBattle() {
    PlayerMgr::Instance().StartBattle();
    EnemyMgr::Instance().StartBattle();
    // Reopens the outcome handlers: after a finished battle they ignore wins and losses until this
    // is set.
    state = BattleState::Game;
}

void BattleMgr::Update() {
    // LevelTime keeps its last value after the battle ends and is zeroed only by the next
    // OnGameStart.
    if (levelStart) LevelTime += engine::Time::deltaTime();
}

void BattleMgr::OnGameStart(const Args&) {
    levelStart = true;
    LevelTime = 0;
}

void BattleMgr::OnGameWin(const Args&) {
    // Win and loss share this guard, so whichever comes first decides the battle. The state
    // changes before AddLevel is sent, so an outcome raised during that send would be dropped too.
    if (state == BattleState::GameOver) return;
    levelStart = false;
    state = BattleState::GameOver;
    Send::SendMsg(SendType::AddLevel);
    CoDelegator::Coroutine(CoDelayWin(), "CoDelayWin");
}

void BattleMgr::OnGameLoss(const Args&) {
    if (state == BattleState::GameOver) return;
    levelStart = false;
    state = BattleState::GameOver;
    CoDelegator::Coroutine(CoDelayLoss(), "CoDelayLoss");
}

void BattleMgr::OnRestartGame(const Args&) {}

// Static, so no BattleMgr pointer is held across the wait.
engine::Routine BattleMgr::CoDelayWin() {
    co_await engine::WaitForSeconds{WIN_WAIT};
    AdManager::Instance()->ShowInterstitialAD();
    SwitchGameState(GameState::GameOver);
    GameOverWindow::Instance()->SetData(true);
}

engine::Routine BattleMgr::CoDelayLoss() {
    // Reported ahead of the wait, so the level number is read at the loss and not when the window
    // appears.
    SDKBundle::GameFailed(std::to_string(LevelMgr::Instance().LogLevel()), 0);
    co_await engine::WaitForSeconds{LOSS_WAIT};
    AdManager::Instance()->ShowInterstitialAD();
    SwitchGameState(GameState::GameOver);
    GameOverWindow::Instance()->SetData(false);
}

}  // namespace game
