#include "game/battle/fighter_probe.h"

#include "engine/scene/scene.h"

namespace game {

// Until the player manager owns a fighter there is none to follow.
engine::Transform* FighterBody() { return nullptr; }

}  // namespace game
