// The player's small world with the enemy manager beside it: enemies made by the manager from
// the shipped "Enemy" template at chosen places, driven every frame and physics step as the
// entry component drives them during a battle. Header-only: the test build compiles only
// *_test.cpp files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/ragdoll/hand_contact.h"
#include "game/player/player_world.h"
#include "game/projectile/bullet_driver.h"

namespace enemy_test {

using engine::Vec3;
using player_test::MessageCounter;

// The enemy manager's per-frame and per-step calls, as the entry component makes them.
class EnemyDriver : public engine::Component {
public:
    void Update() override {
        if (game::BattleMgr::Instance().state == game::BattleState::Game) game::EnemyMgr::Instance().Update();
    }
    void FixedUpdate() override {
        game::BattleState s = game::BattleMgr::Instance().state;
        if (s == game::BattleState::Game || s == game::BattleState::GameOver) game::EnemyMgr::Instance().FixedUpdate();
    }
};

class EnemyWorld : public player_test::PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        scene().CreateObject("EnemyLoop")->AddComponent<EnemyDriver>();
        game::EnemyMgr& m = enemies();
        engine::GameObject* weaponRoot = scene().CreateObject("WeaponRoot");
        m.WeaponRoot = &weaponRoot->transform();
        engine::GameObject* spawnRoot = scene().CreateObject("SpawnRoot");
        scene().CreateObject("SpawnPoint_1", &spawnRoot->transform());
        m.spawnRoot = &spawnRoot->transform();
        m.GetSpawnPoint();
        m.InitMsg();
    }
    void TearDown() override { engine::Log::RemoveSink(sink_); }

    static game::EnemyMgr& enemies() { return game::EnemyMgr::Instance(); }

    // An enemy of the weapon at `at`, facing `yaw` degrees, as the manager makes one at a marker.
    game::EnemyItemView& AddEnemy(Vec3 at, game::EnemyWeaponType weapon = game::EnemyWeaponType::BaseBall,
                                  bool canMove = true, float yaw = 180) {
        engine::GameObject* marker = scene().CreateObject("Enemy_" + std::to_string(markers_++));
        marker->transform().SetPosition(at);
        marker->transform().SetEulerAngles({0, yaw, 0});
        game::EnemyItemView* v = enemies().CreateView(weapon, &marker->transform(), canMove);
        EXPECT_TRUE(v);
        ++enemies().CreateCount;
        return *v;
    }

    // The fighter at `at`, targeted by every enemy; the player has started to play when `played`.
    game::PlayerItemView& AddTargetedFighter(Vec3 at, bool played = true) {
        game::PlayerItemView& f = AddFighter(at);
        game::Send::SendMsg(game::SendType::CreatePlayerComplete);
        mgr().IsPlayerMove = played;
        return f;
    }

    static Vec3 BodyOf(const game::PlayerItemView& v) { return v.BodyTR->position(); }

    std::vector<std::string> errors;

private:
    int markers_ = 0;
    int sink_ = 0;
};

// The enemy world with bullets flying, for the enemies that shoot.
class RangedEnemyWorld : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        scene().CreateObject("BulletLoop")->AddComponent<bullet_test::BulletDriver>();
        game::BulletMgr::Instance().InitMsg();
    }
    // A fighter that neither punches back nor is knocked out of place.
    game::PlayerItemView& StillFighter(Vec3 at, bool played = true) {
        game::PlayerItemView& f = AddTargetedFighter(at, played);
        f.controller->Lock();
        f.totalAtkTime = 1000;
        f.Damage = 0;
        return f;
    }
};

}  // namespace enemy_test
