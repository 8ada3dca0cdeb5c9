// The bot's choice of skill from where the fighting enemies stand about the fighter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/skill_choice.h"

namespace game {
namespace {

using engine::Vec2;

// Fixed numbers, so the cases do not move with the shipped tuning.
SkillTuning Tuning() {
    SkillTuning t;
    t.crowdRadius = 3.5f, t.crowdSize = 2, t.slamNear = 1.0f, t.slamFar = 2.4f;
    return t;
}

struct Case {
    const char* what;
    std::vector<Vec2> enemies;  // around a fighter at (1, -2)
    DrawType shape;
    Vec2 facing;  // checked when a shape is chosen
    int crowd;
};

TEST(SkillChoice, ACrowdGetsTheWhirlALoneEnemyTheSlamOrUppercutByDistanceAndFarOffNothing) {
    const Vec2 fighter(1, -2);
    const std::vector<Case> cases = {
        {"two enemies close by, the nearer ahead", {{1, 1}, {1, -0.5f}}, DrawType::Circle, {0, 1}, 2},
        {"three around, the nearest to the left", {{-1, -2}, {4, -2}, {1, 1.2f}}, DrawType::Circle, {-1, 0}, 3},
        {"two at the crowd's rim and one in slam reach", {{3.2f, -2}, {1, -0.2f}}, DrawType::Circle, {0, 1}, 2},
        {"one close in a crowd's reach but one far off", {{2.7f, -2}, {1, 6}}, DrawType::TriangleDown, {1, 0}, 1},
        {"a lone enemy at the slam's spot", {{1, -0.3f}}, DrawType::TriangleDown, {0, 1}, 1},
        {"a lone enemy behind, at the far end of its reach", {{1, -4.4f}}, DrawType::TriangleDown, {0, -1}, 1},
        {"a lone enemy nearer than the slam lands: the uppercut", {{1.5f, -2}}, DrawType::Triangle, {1, 0}, 1},
        {"a lone enemy out of reach", {{1, 2}}, DrawType::None, {}, 0},
        {"no enemy", {}, DrawType::None, {}, 0},
    };
    for (const Case& c : cases) {
        std::optional<SkillChoice> choice = ChooseSkill(fighter, c.enemies, Tuning());
        if (c.shape == DrawType::None) {
            EXPECT_FALSE(choice) << c.what;
            continue;
        }
        ASSERT_TRUE(choice) << c.what;
        EXPECT_EQ(choice->type, c.shape) << c.what;
        EXPECT_EQ(choice->crowd, c.crowd) << c.what;
        EXPECT_NEAR(choice->facing.x, c.facing.x, 1e-4f) << c.what;
        EXPECT_NEAR(choice->facing.y, c.facing.y, 1e-4f) << c.what;
    }
}

// Two enemies in the very place of the fighter give no direction: the cast faces up the screen.
TEST(SkillChoice, EnemiesOnTheFighterFaceUp) {
    std::optional<SkillChoice> choice = ChooseSkill({0, 0}, {{0, 0}, {0, 0}}, Tuning());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->type, DrawType::Circle);
    EXPECT_EQ(choice->facing, Vec2(0, 1));
}

}  // namespace
}  // namespace game
