#include "game/enemy/enemy_create.h"

#include "engine/assets/component_registry.h"
#include "engine/core/any_json.h"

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

std::string EnemyWeaponTypeName(EnemyWeaponType type) {
    switch (type) {
        case EnemyWeaponType::None: return "None";
        case EnemyWeaponType::BaseBall: return "BaseBall";
        case EnemyWeaponType::Plunger: return "Plunger";
        case EnemyWeaponType::Gun: return "Gun";
        case EnemyWeaponType::CrossBow: return "CrossBow";
        case EnemyWeaponType::Shield: return "Shield";
        case EnemyWeaponType::Cannon: return "Cannon";
        case EnemyWeaponType::DoubleAxe: return "DoubleAxe";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace game
