#include "game/player/role_state.h"

namespace game {

std::string RoleStateName(RoleState state) { return engine::EnumNameOrNumber(state); }

}  // namespace game
