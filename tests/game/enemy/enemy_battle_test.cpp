// Enemies in the real first scene: made at the arena's markers at start-up, pointed at the fighter,
// cleared with their dropped weapons by a restart, and the next arena's made; a battle in which
// every enemy dies is won.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/root/game_state_mgr.h"
#include "game/core/send.h"
#include "game/data/object_pool.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_mgr.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/ui/game_over_window.h"
#include "support/game_world.h"

namespace game {
namespace {

// Each test stores a level, builds the whole game world on it and enters battle through the real
// start button, so the managers run together as they do in play. Start must come before
// StartBattle, because the button exists only in the world that Start builds.
class EnemyBattleTest : public testing::Test {
protected:
    // The level goes into the prefs before the world is constructed, since start-up makes the
    // arena and its enemies from it. ASSERT macros return from the function they stand in, which
    // is why this helper and the next are void.
    void Start(int level) {
        engine::Prefs::Instance().SetInt("LEVEL", level);
        world = std::make_unique<fftest::GameWorld>();
        ASSERT_TRUE(world->RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 3));
    }
    void StartBattle() {
        ASSERT_TRUE(world->Click("Win_MainWindow/Root/btnStart"));
        world->Run(0.1f);
        ASSERT_EQ(BattleMgr::Instance().state, BattleState::Game);
    }
    static EnemyMgr& mgr() { return EnemyMgr::Instance(); }
    static std::vector<EnemyItemView*> Present() { return mgr().GetActiveEnemy(); }
    // Gives an empty string while the window or its label is absent, so a comparison fails with a
    // readable message instead of dereferencing null.
    static std::string Outcome() {
        GameOverWindow* w = GameOverWindow::Instance();
        return w && w->txtDes ? w->txtDes->text() : "";
    }
    // Real seconds from now until the message is posted (frames of 1/60 s); -1 if never.
    float SecondsUntil(SendType type, float limit) {
        bool seen = false;
        auto listener = [&](const Args&) { seen = true; };
        struct Hook {
            std::function<void(const Args&)> f;
            void On(const Args& a) { f(a); }
        } hook{listener};
        // The hook lives on this stack frame, so it must be unregistered by the same object and
        // method pair before the function returns.
        Send::RegisterMsg(type, Listen(&hook, &Hook::On));
        float t = 0;
        // The flag is checked between frames, so the result includes the whole frame in which the
        // message came.
        while (!seen && t < limit) {
            world->Run(1.0f / 60);
            t += 1.0f / 60;
        }
        Send::UnregisterMsg(type, Listen(&hook, &Hook::On));
        return seen ? t : -1;
    }
    std::unique_ptr<fftest::GameWorld> world;
};

TEST_F(EnemyBattleTest, StartUpMakesTheArenasEnemiesAndTheBattlePointsThemAtTheFighter) {
    Start(2);
    std::vector<EnemyItemView*> enemies = Present();
    ASSERT_EQ(enemies.size(), LevelMgr::Instance().EnemyPointList().size());
    EXPECT_EQ(mgr().CreateCount, 2);
    EXPECT_EQ(enemies[0]->weaponType, EnemyWeaponType::BaseBall);
    EXPECT_EQ(enemies[1]->weaponType, EnemyWeaponType::BaseBall);
    StartBattle();
    engine::Transform* fighter = PlayerMgr::Instance().ItemView()->BodyTR.get();
    for (EnemyItemView* e : enemies) {
        EXPECT_EQ(e->State, RoleState::Move);
        EXPECT_EQ(e->TargetTR.get(), fighter);
        EXPECT_EQ(e->ItemGO->transform().parent(), ObjectPool::Instance().PoolTrans());
    }
    for (const auto& e : world->errors) ADD_FAILURE() << e;
}

TEST_F(EnemyBattleTest, ARestartClearsEnemiesAndDroppedWeaponsAndTheNextArenasEnemiesSpawn) {
    Start(1);
    StartBattle();
    std::vector<EnemyItemView*> first = Present();
    ASSERT_EQ(first.size(), 1u);
    // A bare object under WeaponRoot is enough here: the restart clears by parent, not by any
    // weapon component.
    engine::GameObject* dropped = engine::Scene::Current().CreateObject("DroppedBat", mgr().WeaponRoot.get());
    // The Ref turns false once the object is destroyed; the raw pointer could not be tested after
    // that.
    engine::Ref<engine::GameObject> droppedRef(dropped);
    // The win is posted directly, so the first enemy is still alive when the restart clears it.
    Send::SendMsg(SendType::GameWin);
    world->Run(2.1f);
    ASSERT_TRUE(world->Click("Win_GameOverWindow/Root/btnNext"));
    EXPECT_EQ(first[0]->State, RoleState::None);
    EXPECT_FALSE(first[0]->ItemGO);
    EXPECT_EQ(mgr().DeathCount, 0);
    world->Run(0.25f);
    EXPECT_FALSE(droppedRef) << "loose weapons go at the end of the restart's frame";
    EXPECT_NE(LevelMgr::Instance().LevelObject()->name().find("Level_2"), std::string::npos);
    std::vector<EnemyItemView*> next = Present();
    ASSERT_EQ(next.size(), 2u);
    // One cleared view from the first arena plus two new ones makes three, which is also why
    // first[0] can still be read above.
    EXPECT_EQ(mgr().EnemyItemViewList().size(), 3u) << "cleared views stay in the list";
    EXPECT_EQ(mgr().CreateCount, 2);
    PlayerItemView* fighter = PlayerMgr::Instance().ItemView();
    for (EnemyItemView* e : next) {
        EXPECT_EQ(e->State, RoleState::Move) << "targeted as soon as the new fighter is made";
        EXPECT_EQ(e->TargetTR.get(), fighter->BodyTR.get());
    }
    for (const auto& e : world->errors) ADD_FAILURE() << e;
}

TEST_F(EnemyBattleTest, KillingEveryEnemyWinsTwoRealSecondsAfterTheLastDeath) {
    Start(2);
    StartBattle();
    std::vector<EnemyItemView*> enemies = Present();
    ASSERT_EQ(enemies.size(), 2u);
    int deaths = 0;
    struct Count {
        int* n;
        void On(const Args&) { ++*n; }
    } counter{&deaths};
    Send::RegisterMsg(SendType::EnemyDeath, Listen(&counter, &Count::On));
    // The fighter's punches: each lands on a part of the enemy.
    auto punch = [&](EnemyItemView* e) {
        Send::SendMsg(SendType::PlayerATK, {e->controller->Head.get(), 10});
        world->Run(0.3f);
    };
    // Five punches of 10 use up the enemy's 50 hit points exactly.
    for (int i = 0; i < 5; ++i) punch(enemies[0]);
    EXPECT_EQ(enemies[0]->State, RoleState::Die);
    EXPECT_EQ(deaths, 1);
    world->Run(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "one of two dead";
    for (int i = 0; i < 4; ++i) punch(enemies[1]);
    // The fifth punch is sent without running any frames after it, so the wait measured below
    // starts at the moment of death. Calling punch here would lose 0.3 s of the two seconds.
    Send::SendMsg(SendType::PlayerATK, {enemies[1]->controller->Head.get(), 10});
    EXPECT_EQ(deaths, 2);
    Send::UnregisterMsg(SendType::EnemyDeath, Listen(&counter, &Count::On));
    float win = SecondsUntil(SendType::GameWin, 5);
    // The tolerance is a frame and a half, 0.025 s, because SecondsUntil counts in whole frames.
    EXPECT_NEAR(win, 2.0f, 1.5f / 60);
    // The win moves the stored level on from 2 to 3 before the result window is checked.
    EXPECT_EQ(engine::Prefs::Instance().GetInt("LEVEL"), 3);
    world->Run(2.1f);
    EXPECT_EQ(Outcome(), "YOU WIN!");
    for (const auto& e : world->errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace game
