// A spawn marker in an arena: the weapon (and so the kind) of the enemy to create there.
#pragma once

#include "engine/scene/component.h"
#include "game/enemy/enemy_weapon_type.h"

namespace game {

class EnemyCreate : public engine::Component {
    FF_COMPONENT(EnemyCreate)
public:
    game::EnemyWeaponType GetEnemyType() const { return EnemyWeaponType; }

    game::EnemyWeaponType EnemyWeaponType = game::EnemyWeaponType::None;
    bool IsCanMove = true;
};

}  // namespace game
