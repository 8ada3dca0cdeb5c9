// The state of every fighting character (the player's and the enemies').
#pragma once

#include <cstdint>
#include <string>

namespace game {

// None: no character. Idle: placed, not fighting. Move: fighting, free. DrawMove: a glove
// fling or a skill is under way. ATK: an opponent is in reach. Die: dead.
enum class RoleState : int32_t { None = 0, Idle = 1, Move = 2, DrawMove = 3, ATK = 4, Die = 5 };

// The value's name, or its decimal text when it has none.
std::string RoleStateName(RoleState state);

}  // namespace game
