// The enemy manager's list of enemy views as the player side reads it (its enemyItemViewList):
// the attack target is chosen from it. The enemy manager fills it; until it exists there are
// no enemies. Main thread only.
#pragma once

#include <vector>

namespace game {

class PlayerItemView;

// Every enemy view in the manager's order, whatever its state; the pointers are valid for the
// current frame's call chain only.
std::vector<PlayerItemView*> EnemyItemViewList();

}  // namespace game
