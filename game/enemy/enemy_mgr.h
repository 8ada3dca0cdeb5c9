// The enemies' manager. For now it owns the restart's hand-over: a restart clears the battle's
// state and, 0.1 s of game time later, announces that the level may be rebuilt. Spawning,
// targeting, hits and the win come with the enemies themselves.
#pragma once

#include "engine/routine/routine.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/core/node_ref.h"

namespace game {

class EnemyMgr : public Singleton<EnemyMgr> {
public:
    static constexpr float CLEAR_WAIT = 0.1f;  // game seconds from a restart to ClearComplete

    void Init() { InitMsg(); }
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void OnRestartGame(const Args& args);

    int DeathCount = 0;
    // Parent of every weapon broken off a hand; loose weapons hang at the scene root while it
    // is none.
    NodeRef WeaponRoot;

private:
    static engine::Routine CoClearComplete();
};

}  // namespace game
