#include "game/player/role_state.h"

namespace game {

std::string RoleStateName(RoleState state) {
    switch (state) {
        case RoleState::None: return "None";
        case RoleState::Idle: return "Idle";
        case RoleState::Move: return "Move";
        case RoleState::DrawMove: return "DrawMove";
        case RoleState::ATK: return "ATK";
        case RoleState::Die: return "Die";
    }
    return std::to_string(static_cast<int32_t>(state));
}

}  // namespace game
