// The weapon a character holds; for an enemy it also selects its class and template.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class EnemyWeaponType : int32_t {
    None = 0,
    BaseBall = 1,
    Plunger = 2,
    Gun = 3,
    CrossBow = 4,
    Shield = 5,
    Cannon = 6,
    DoubleAxe = 7,
};

std::string EnemyWeaponTypeName(EnemyWeaponType type);

}  // namespace game
