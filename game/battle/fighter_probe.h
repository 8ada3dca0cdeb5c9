// Where the battle side finds the fighter's body node (the player manager's character view).
#pragma once

namespace engine {
class Transform;
}

namespace game {

// The body node of the current fighter, or null when there is none.
engine::Transform* FighterBody();

}  // namespace game
