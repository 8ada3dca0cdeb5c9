#include "game/enemy/enemy_create.h"

#include "engine/assets/component_registry.h"

namespace game {
REGISTER_COMPONENT(EnemyCreate)
    .Field("EnemyWeaponType", &EnemyCreate::EnemyWeaponType)
    .Field("IsCanMove", &EnemyCreate::IsCanMove);

// A number that names no weapon prints as itself.
std::string EnemyWeaponTypeName(EnemyWeaponType type) { return engine::EnumNameOrNumber(type); }

}  // namespace game
