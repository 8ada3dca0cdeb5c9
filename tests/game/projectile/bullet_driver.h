// The bullet manager's frame call, as the entry component makes it during a battle.
// Header-only: the test build compiles only *_test.cpp files.
#pragma once

#include "engine/scene/component.h"
#include "game/battle/battle_mgr.h"
#include "game/projectile/bullet_mgr.h"

namespace bullet_test {

class BulletDriver : public engine::Component {
public:
    void Update() override {
        if (game::BattleMgr::Instance().state == game::BattleState::Game) game::BulletMgr::Instance().Update();
    }
};

}  // namespace bullet_test
