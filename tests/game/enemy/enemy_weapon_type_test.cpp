/*
 * Checks that the enemy weapon type's name lookup gives the listed name for three known values and
 * prints a value outside the list as its number.
 */
#include <gtest/gtest.h>

#include "game/enemy/enemy_weapon_type.h"

namespace game {
namespace {

TEST(EnemyWeaponTypeTest, NamesComeFromTheRegisteredListAndUnknownValuesPrintAsNumbers) {
    EXPECT_EQ(EnemyWeaponTypeName(EnemyWeaponType::None), "None");
    EXPECT_EQ(EnemyWeaponTypeName(EnemyWeaponType::CrossBow), "CrossBow");
    EXPECT_EQ(EnemyWeaponTypeName(EnemyWeaponType::DoubleAxe), "DoubleAxe");
    EXPECT_EQ(EnemyWeaponTypeName(static_cast<EnemyWeaponType>(42)), "42");
}

}  // namespace
}  // namespace game
