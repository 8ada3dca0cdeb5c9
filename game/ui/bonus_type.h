// The pre-battle bonuses offered on the main window, and the state of one offer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/enum_text.h"

namespace game {

enum class BonusType : int32_t { None = 0, Invulnerability = 1, IncreasingGloves = 2, RandomWeapon = 3 };

}  // namespace game

template <>
struct engine::EnumText<game::BonusType> {
    static constexpr std::string_view kName = "BonusType";
    static constexpr std::array<std::pair<game::BonusType, std::string_view>, 4> kValues{{
        {game::BonusType::None, "None"},
        {game::BonusType::Invulnerability, "Invulnerability"},
        {game::BonusType::IncreasingGloves, "IncreasingGloves"},
        {game::BonusType::RandomWeapon, "RandomWeapon"},
    }};
};

namespace game {

// None: offered, the advertisement button is live. Use: taken. NotUse: withdrawn because
// another offer was taken.
enum class BonusState : int32_t { None = 0, Use = 1, NotUse = 2 };

}  // namespace game

template <>
struct engine::EnumText<game::BonusState> {
    static constexpr std::string_view kName = "BonusState";
    static constexpr std::array<std::pair<game::BonusState, std::string_view>, 3> kValues{{
        {game::BonusState::None, "None"},
        {game::BonusState::Use, "Use"},
        {game::BonusState::NotUse, "NotUse"},
    }};
};

namespace game {

// The value's name, or its decimal text when it has none.
std::string BonusTypeName(BonusType type);
std::string BonusStateName(BonusState state);

}  // namespace game
