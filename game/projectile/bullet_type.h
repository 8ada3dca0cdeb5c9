// The projectiles: what a held gun, crossbow or cannon fires.
#pragma once

#include <cstdint>

namespace game {

enum class BulletType : int32_t { None = 0, Gun = 1, Arrow = 2, Cannon = 3 };

}  // namespace game
