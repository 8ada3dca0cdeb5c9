#include "game/enemy/enemy_mgr.h"

#include "engine/core/time.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"

namespace game {

void EnemyMgr::InitMsg() { Send::RegisterMsg(SendType::RestartGame, Listen(this, &EnemyMgr::OnRestartGame)); }

void EnemyMgr::ClearMsg() { Send::UnregisterMsg(SendType::RestartGame, Listen(this, &EnemyMgr::OnRestartGame)); }

void EnemyMgr::OnRestartGame(const Args&) {
    // A restart during the victory slow motion must not leave the game slowed.
    engine::Time::SetTimeScale(1);
    DeathCount = 0;
    CoDelegator::Coroutine(CoClearComplete(), "CoClearComplete");
}

engine::Routine EnemyMgr::CoClearComplete() {
    co_await engine::WaitForSeconds{CLEAR_WAIT};
    Send::SendMsg(SendType::ClearComplete);
}

}  // namespace game
