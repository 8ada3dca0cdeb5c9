/*
 * Keeps two saved counters and builds the arena that the first of them selects. Init loads both
 * before CreateLevel, which replaces the arena, collects its spawn points and then posts
 * LevelCreateComplete. AddLevel only advances and saves the counters; the next arena is built when
 * ClearComplete arrives, so in between Level() is already ahead of LevelObject().
 */
#include "game/battle/level_mgr.h"

#include <climits>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "game/core/game_state.h"
#include "game/core/send.h"
#include "game/data/local_save.h"
#include "game/data/object_pool.h"
#include "game/sdk/sdk_bundle.h"

namespace game {
namespace {

// A damaged save must not name an arena that has no template: the start-up would stop there.
int SavedCounter(const char* key, int highest) {
    // A missing key reads as 1. With a highest value of 30, a saved 0 or 31 also gives 1, and the
    // save itself keeps the old value until the counter is next set.
    const int saved = LocalSave::GetInt(key, 1);
    if (saved >= 1 && saved <= highest) return saved;
    engine::Log::Warning(std::string("LevelMgr: saved \"") + key + "\" is " + std::to_string(saved) +
                         ", outside 1 to " + std::to_string(highest) + "; starting from 1");
    return 1;
}

}  // namespace

void LevelMgr::Init() {
    InitMsg();
    enemyPointList_.clear();
    m_level = SavedCounter(LEVEL, MaxLevel);
    m_logLevel = SavedCounter(LOG_LEVEL, INT_MAX);
    CreateLevel();
}

void LevelMgr::InitMsg() {
    Send::RegisterMsg(SendType::AddLevel, Listen(this, &LevelMgr::OnAddLevel));
    Send::RegisterMsg(SendType::RestartGame, Listen(this, &LevelMgr::OnRestartGame));
    Send::RegisterMsg(SendType::ClearComplete, Listen(this, &LevelMgr::OnOnClearComplete));
}

// Listen builds new callbacks here, but they compare equal to the registered ones because object
// and method are the same.
void LevelMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::AddLevel, Listen(this, &LevelMgr::OnAddLevel));
    Send::UnregisterMsg(SendType::RestartGame, Listen(this, &LevelMgr::OnRestartGame));
    Send::UnregisterMsg(SendType::ClearComplete, Listen(this, &LevelMgr::OnOnClearComplete));
}

void LevelMgr::SetLevel(int level) {
    m_level = level;
    LocalSave::SetInt(LEVEL, m_level);
}

void LevelMgr::SetLogLevel(int level) {
    m_logLevel = level;
    LocalSave::SetInt(LOG_LEVEL, m_logLevel);
}

engine::Transform* LevelMgr::PlayerPointTR() const {
    engine::GameObject* go = playerPoint_.get();
    return go ? &go->transform() : nullptr;
}

void LevelMgr::CreateLevel() {
    engine::Scene& scene = engine::Scene::Current();
    if (engine::GameObject* old = LevelGO.get()) scene.DestroyImmediate(old);
    LevelGO.reset();
    playerPoint_.reset();
    enemyPointList_.clear();

    // The pooled object serves only as a template: the arena is a copy of it, so it can go
    // straight back to the pool.
    engine::GameObject* pooled = ObjectPool::Instance().Get("Level", "Level_" + std::to_string(m_level));
    engine::GameObject* arena = engine::Instantiate(*pooled, nullptr);
    ObjectPool::Instance().Recycle(pooled);
    LevelGO = arena;

    // Single names find direct children only: both roots must hang right under the arena.
    engine::Transform* enemyRoot = arena->transform().Find("EnemyRoot");
    // Without EnemyRoot the player node is not looked up either, and PlayerPointTR then returns
    // null. The completion message is sent in both error cases.
    if (enemyRoot) {
        for (EnemyCreate* marker : enemyRoot->gameObject().GetComponentsInChildren<EnemyCreate>(true)) {
            enemyPointList_.emplace_back(marker);
        }
        engine::Transform* playerRoot = arena->transform().Find("PlayerRoot");
        if (playerRoot) playerPoint_ = &playerRoot->gameObject();
        else engine::Log::Error("PlayerRoot is null!");
    } else {
        engine::Log::Error("EnemyRoot is null!");
    }
    // Posted last, so that listeners can already read the new spawn points. Element 0 is the level
    // and element 1 the log level, both int.
    Send::SendMsg(SendType::LevelCreateComplete, Args{m_level, m_logLevel});
}

void LevelMgr::OnAddLevel(const Args&) {
    int next = m_level + 1;
    // From 30 the next level would be 31, so play continues at 5, while the log level simply keeps
    // counting.
    if (next > MaxLevel) next = LOOP_LEVEL;
    SetLevel(next);
    SetLogLevel(m_logLevel < INT_MAX ? m_logLevel + 1 : m_logLevel);  // counts up, never wraps
    SDKBundle::GameSuccess(std::to_string(m_logLevel), 0);
}

void LevelMgr::OnRestartGame(const Args&) {}

void LevelMgr::OnOnClearComplete(const Args&) {
    CreateLevel();
    SwitchGameState(GameState::Main);
}

}  // namespace game
