// The state of every fighting character (the player's and the enemies').
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/enum_text.h"

namespace game {

// None: no character. Idle: placed, not fighting. Move: fighting, free. DrawMove: a glove
// fling or a skill is under way. ATK: an opponent is in reach. Die: dead.
enum class RoleState : int32_t { None = 0, Idle = 1, Move = 2, DrawMove = 3, ATK = 4, Die = 5 };

}  // namespace game

template <>
struct engine::EnumText<game::RoleState> {
    static constexpr std::string_view kName = "RoleState";
    static constexpr std::array<std::pair<game::RoleState, std::string_view>, 6> kValues{{
        {game::RoleState::None, "None"},
        {game::RoleState::Idle, "Idle"},
        {game::RoleState::Move, "Move"},
        {game::RoleState::DrawMove, "DrawMove"},
        {game::RoleState::ATK, "ATK"},
        {game::RoleState::Die, "Die"},
    }};
};

namespace game {

// The value's name, or its decimal text when it has none.
std::string RoleStateName(RoleState state);

}  // namespace game
