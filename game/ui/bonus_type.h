// The pre-battle bonuses offered on the main window, and the state of one offer.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class BonusType : int32_t { None = 0, Invulnerability = 1, IncreasingGloves = 2, RandomWeapon = 3 };

// None: offered, the advertisement button is live. Use: taken. NotUse: withdrawn because
// another offer was taken.
enum class BonusState : int32_t { None = 0, Use = 1, NotUse = 2 };

// The value's name, or its decimal text when it has none.
std::string BonusTypeName(BonusType type);
std::string BonusStateName(BonusState state);

}  // namespace game
