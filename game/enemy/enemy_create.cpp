#include "game/enemy/enemy_create.h"

#include "engine/assets/component_registry.h"

namespace game {
namespace {

const bool kWeaponNames = engine::RegisterEnum<EnemyWeaponType>({
    {"None", EnemyWeaponType::None},
    {"BaseBall", EnemyWeaponType::BaseBall},
    {"Plunger", EnemyWeaponType::Plunger},
    {"Gun", EnemyWeaponType::Gun},
    {"CrossBow", EnemyWeaponType::CrossBow},
    {"Shield", EnemyWeaponType::Shield},
    {"Cannon", EnemyWeaponType::Cannon},
    {"DoubleAxe", EnemyWeaponType::DoubleAxe},
});

}  // namespace

REGISTER_COMPONENT(EnemyCreate)
    .Field("EnemyWeaponType", &EnemyCreate::EnemyWeaponType)
    .Field("IsCanMove", &EnemyCreate::IsCanMove);

// The names registered above are the one list; a number outside it prints as itself.
std::string EnemyWeaponTypeName(EnemyWeaponType type) {
    if (const auto* names = engine::enum_names::Find(typeid(EnemyWeaponType))) {
        for (const auto& [name, value] : *names) {
            if (value == static_cast<long long>(type)) return name;
        }
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace game
