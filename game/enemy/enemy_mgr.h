// The enemies' manager: creates the enemies of every level at its spawn markers, points them at
// the fighter, drives them while a battle runs, routes each hit to the enemy struck, counts the
// deaths and, after the last one, plays the victory slow motion (in real time) and announces the
// win. A restart clears the enemies and their dropped weapons and, 0.1 s of game time later,
// announces that the level may be rebuilt. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/enemy/enemy_item_view.h"
#include "game/core/node_ref.h"

namespace game {

class EnemyMgr : public Singleton<EnemyMgr> {
public:
    static constexpr int DEFAULT_ENEMY_BLOOD = 50;
    static constexpr float CLEAR_WAIT = 0.1f;       // game seconds from a restart to ClearComplete
    static constexpr float BULLET_TIME = 1.5f;      // real seconds of the slowed phase
    static constexpr float RECOVER_TIME = 0.5f;     // real seconds from the recovery to GameWin
    static constexpr float SLOW_SCALE = 0.1f;       // the time scale at the slowest

    using ViewList = std::vector<std::unique_ptr<EnemyItemView>>;

    // WeaponRoot and spawnRoot, the first level's enemies, then the message handlers.
    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void StartBattle() { SetTarget(); }
    void Update();
    void FixedUpdate();

    void GetSpawnPoint();
    void InitEnmey();
    // Makes one enemy at the spawn node; the new view, or null when none could be made.
    EnemyItemView* CreateView(EnemyWeaponType weaponType, engine::Transform* spawnTR, bool isCanMove);
    void SetTarget();
    void UpdateBulletTime();

    // The first hittable enemy whose ragdoll holds itemGO takes the damage and is returned.
    EnemyItemView* GetEnemyItemView(engine::GameObject* itemGO, int damage);
    std::vector<EnemyItemView*> GetActiveEnemy() const;
    engine::Transform* GetNearEnemy(engine::Transform* tr) const;
    // Every enemy view made since start, in creation order, cleared ones included.
    const ViewList& EnemyItemViewList() const { return enemyItemViewList; }

    void OnPlayerATK(const Args& args);
    void OnEnemyDeath(const Args& args);
    void OnRestartGame(const Args& args);
    void OnPlayerTrapATK(const Args& args);
    void OnLevelCreateComplete(const Args& args);
    void OnCreatePlayerComplete(const Args& args);

    // ---- fields, in the design's order ----
    NodeRef WeaponRoot;  // parent of the weapons broken off the enemies' hands
    NodeRef spawnRoot;
    std::vector<NodeRef> SpawnPointList;
    ViewList enemyItemViewList;
    int CreateCount = 6;  // enemies the level made; the win needs as many deaths
    int DeathCount = 0;
    float scaleAnimTime = 0.2f;
    bool isShowBulletTime = false;
    bool isRecoverTime = false;
    float curTime = 0;

private:
    EnemyItemView* FindHittable(engine::GameObject* struck) const;
    // A loose weapon that fell off the arena would fall for the rest of the battle, ever faster.
    void DropFallenWeapons();
    static engine::Routine CoClearComplete();
};

}  // namespace game
