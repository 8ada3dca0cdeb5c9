// The enemy's side of its weapon holder: the holder's contacts and break, the model shown for its
// weapon type, and letting the weapon go at death.
#include "game/enemy/enemy_item_view.h"

namespace game {

// The weapon holder's work binds the clone's WeaponProxy and its ColliderProxy here.
void EnemyItemView::BindWeaponHolder() {}

void EnemyItemView::ShowWeaponModel(EnemyWeaponType) {}

void EnemyItemView::LetGoOfWeapon() {}

void EnemyItemView::BreakWeaponOff() {}

}  // namespace game
