// The weapon a character holds; for an enemy it also selects its class and template.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/enum_text.h"

namespace game {

// The numbers matter: IsSpawnType in the manager accepts the unbroken run from BaseBall to
// DoubleAxe, so a new type belongs inside it or needs that bound moved.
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

}  // namespace game

template <>
struct engine::EnumText<game::EnemyWeaponType> {
    static constexpr std::string_view kName = "EnemyWeaponType";
    // The count must match the pairs: with only seven pairs the last slot would become None with
    // an empty name, and a ninth pair would not compile.
    static constexpr std::array<std::pair<game::EnemyWeaponType, std::string_view>, 8> kValues{{
        {game::EnemyWeaponType::None, "None"},
        {game::EnemyWeaponType::BaseBall, "BaseBall"},
        {game::EnemyWeaponType::Plunger, "Plunger"},
        {game::EnemyWeaponType::Gun, "Gun"},
        {game::EnemyWeaponType::CrossBow, "CrossBow"},
        {game::EnemyWeaponType::Shield, "Shield"},
        {game::EnemyWeaponType::Cannon, "Cannon"},
        {game::EnemyWeaponType::DoubleAxe, "DoubleAxe"},
    }};
};

namespace game {

std::string EnemyWeaponTypeName(EnemyWeaponType type);

}  // namespace game
