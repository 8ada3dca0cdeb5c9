// The battle state; it gates the per-frame and per-step work of the managers.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class BattleState : int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

std::string BattleStateName(BattleState state);

}  // namespace game
