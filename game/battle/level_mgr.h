// The level progression and the arena: two saved counters, the arena of the current level
// with its player spawn node and enemy spawn markers, announced when built.
#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/enemy/enemy_create.h"

namespace game {

class LevelMgr : public Singleton<LevelMgr> {
public:
    static constexpr int MaxLevel = 30;
    static constexpr int LOOP_LEVEL = 5;  // after the last arena, play goes on here
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* LOG_LEVEL = "LogLevel";

    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void CreateLevel();

    int Level() const { return m_level; }
    void SetLevel(int level);
    int LogLevel() const { return m_logLevel; }
    void SetLogLevel(int level);
    const std::vector<engine::Ref<EnemyCreate>>& EnemyPointList() const { return enemyPointList_; }
    engine::Transform* PlayerPointTR() const;
    engine::GameObject* LevelObject() const { return LevelGO.get(); }

    void OnAddLevel(const Args& args);
    void OnRestartGame(const Args& args);
    void OnOnClearComplete(const Args& args);

private:
    int m_level = 1;
    int m_logLevel = 1;
    engine::Ref<engine::GameObject> LevelGO;
    std::vector<engine::Ref<EnemyCreate>> enemyPointList_;
    engine::Ref<engine::GameObject> playerPoint_;
};

}  // namespace game
