// Start-up loads what a battle first uses mid-fight: once a battle has begun, its shots, blows and
// knock-outs, and their effects and sounds, load nothing more; nor do the windows opened on the
// way from the menu to the next arena, nor the arenas themselves, and the draw uploads no picture
// on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/assets/assets.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/root/game_state_mgr.h"
#include "game/ui/bonus_type.h"
#include "support/game_world.h"
#include "support/message_counter.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using Counter = fftest::MessageCounter;

bool InBattle() { return BattleMgr::Instance().state == BattleState::Game; }
bool InMainMenu() { return GameStateMgr::Instance().curState == GameState::Main; }

// Arena 1 with a gunman, a crossbowman and a cannon joining its bat, and a fighter nothing hurts:
// shots, hits, knock-outs and their effects all happen for the first time in this battle.
TEST(PreloadTest, ABattleUnderWayLoadsNothing) {
    fftest::GameWorld world;
    AutoplayBot bot(kDt, [](engine::PointerEventKind kind, engine::Vec2 px) { engine::EventSystem::Inject(kind, px, 1); });
    world.onInput = [&] { bot.Tick(engine::Time::frameCount(), {750, 1334}); };
    ASSERT_TRUE(world.RunUntil(InBattle, 6, kDt)) << "FIGHT! was never pressed";
    world.Run(kDt);  // the battle's first frame opens its window
    EnemyMgr& enemies = EnemyMgr::Instance();
    const EnemyWeaponType joiners[] = {EnemyWeaponType::Gun, EnemyWeaponType::CrossBow, EnemyWeaponType::Cannon};
    float x = -3;
    for (EnemyWeaponType weapon : joiners) {
        engine::GameObject* spot = engine::Scene::Current().CreateObject("Joiner");
        spot->transform().SetPosition({x, 0, 4});
        x += 3;
        ASSERT_TRUE(enemies.CreateView(weapon, &spot->transform(), weapon != EnemyWeaponType::Cannon));
        ++enemies.CreateCount;
    }
    enemies.SetTarget();
    PlayerMgr::Instance().ItemView()->curBonusType = BonusType::Invulnerability;
    const size_t loaded = engine::Assets::CachedCount();

    Counter shots(SendType::TryCreateBullet), hits(SendType::PlayerATK), blows(SendType::EnemyATK),
        deaths(SendType::EnemyDeath);
    size_t most = loaded;
    world.RunUntil([&] {
        if (InBattle()) most = std::max(most, engine::Assets::CachedCount());
        return !InBattle();
    }, 8, kDt);
    EXPECT_GT(shots.count, 0);
    EXPECT_GT(hits.count + blows.count, 0);
    EXPECT_GT(deaths.count, 0);
    EXPECT_EQ(most, loaded) << "a resource was loaded mid-battle";
    EXPECT_TRUE(world.errors.empty()) << world.errors.front();
}

// FIGHT! opens the battle window, the won battle the game-over window with its mask, Next builds
// arena 2 and opens the battle window again: from the menu's first drawn frame on, nothing is read
// from content and no sprite is uploaded.
TEST(PreloadTest, FromTheMenuToTheNextArenaLoadsAndUploadsNothing) {
    fftest::GameWorld world;
    world.EnableDrawing();
    AutoplayBot bot(kDt, [](engine::PointerEventKind kind, engine::Vec2 px) { engine::EventSystem::Inject(kind, px, 1); });
    world.onInput = [&] { bot.Tick(engine::Time::frameCount(), {750, 1334}); };
    ASSERT_TRUE(world.RunUntil(InMainMenu, 6, kDt)) << "the menu never opened";
    world.Run(kDt);  // the menu's first frame is drawn
    const size_t loaded = engine::Assets::CachedCount();
    const size_t uploaded = world.SpriteTextureCount();
    ASSERT_GT(uploaded, 0u) << "the menu drew no sprite";

    bool overSeen = false;
    auto secondArenaFighting = [&] {
        overSeen = overSeen || GameStateMgr::Instance().curState == GameState::GameOver;
        return LevelMgr::Instance().Level() == 2 && InBattle();
    };
    ASSERT_TRUE(world.RunUntil(secondArenaFighting, 40, kDt)) << "the bot never reached arena 2's battle";
    world.Run(0.5f, kDt);  // its window open and drawn
    EXPECT_TRUE(overSeen);
    EXPECT_EQ(engine::Assets::CachedCount(), loaded) << "a resource was loaded after start-up";
    EXPECT_EQ(world.SpriteTextureCount(), uploaded) << "a sprite was uploaded after start-up";
    EXPECT_TRUE(world.errors.empty()) << world.errors.front();
}

}  // namespace
}  // namespace game
