// The battle state; it gates the per-frame and per-step work of the managers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/enum_text.h"

namespace game {

enum class BattleState : int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

}  // namespace game

template <>
struct engine::EnumText<game::BattleState> {
    static constexpr std::string_view kName = "BattleState";
    static constexpr std::array<std::pair<game::BattleState, std::string_view>, 5> kValues{{
        {game::BattleState::Wait, "Wait"},
        {game::BattleState::Game, "Game"},
        {game::BattleState::Pause, "Pause"},
        {game::BattleState::WaitRevive, "WaitRevive"},
        {game::BattleState::GameOver, "GameOver"},
    }};
};

namespace game {

std::string BattleStateName(BattleState state);

}  // namespace game
