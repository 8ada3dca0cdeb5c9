// The particle effects by name: each value's name is its template's name in "Prefab/Particles".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/enum_text.h"

namespace game {

enum class ParticleType {
    None = 0,  // no effect; asking for it yields no object
    Fx_hit = 1,
    Fx_skill_1 = 2,
    Fx_skill_2 = 3,
    Fx_skill_3 = 4,
    Effect_Win = 5,
    Smoke = 6,
    Fx_cannon = 7,
};

}  // namespace game

template <>
struct engine::EnumText<game::ParticleType> {
    static constexpr std::string_view kName = "ParticleType";
    static constexpr std::array<std::pair<game::ParticleType, std::string_view>, 8> kValues{{
        {game::ParticleType::None, "None"},
        {game::ParticleType::Fx_hit, "Fx_hit"},
        {game::ParticleType::Fx_skill_1, "Fx_skill_1"},
        {game::ParticleType::Fx_skill_2, "Fx_skill_2"},
        {game::ParticleType::Fx_skill_3, "Fx_skill_3"},
        {game::ParticleType::Effect_Win, "Effect_Win"},
        {game::ParticleType::Smoke, "Smoke"},
        {game::ParticleType::Fx_cannon, "Fx_cannon"},
    }};
};

namespace game {

// The value's name, or its decimal text when it has none.
std::string ToString(ParticleType type);

}  // namespace game
