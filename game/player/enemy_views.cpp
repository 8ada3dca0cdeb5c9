#include "game/player/enemy_views.h"

namespace game {

// No enemy manager yet: the enemies' work replaces this with its enemyItemViewList.
std::vector<PlayerItemView*> EnemyItemViewList() { return {}; }

}  // namespace game
