// The projectiles: what a held gun, crossbow or cannon fires. A value's name is the template's
// ("bullet_Gun", "bullet_Arrow_Player").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/enum_text.h"

namespace game {

enum class BulletType : int32_t { None = 0, Gun = 1, Arrow = 2, Cannon = 3 };

}  // namespace game

template <>
struct engine::EnumText<game::BulletType> {
    static constexpr std::string_view kName = "BulletType";
    static constexpr std::array<std::pair<game::BulletType, std::string_view>, 4> kValues{{
        {game::BulletType::None, "None"},
        {game::BulletType::Gun, "Gun"},
        {game::BulletType::Arrow, "Arrow"},
        {game::BulletType::Cannon, "Cannon"},
    }};
};
