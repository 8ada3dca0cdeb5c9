/*
 * Names the arm that punches, stored as a 32-bit integer.
 */
#pragma once

#include <cstdint>

namespace game {

enum class PunchType : int32_t { Left = 0, Right = 1 };

}  // namespace game
