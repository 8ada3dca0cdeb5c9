// The skill shapes a finger-like driver draws: every shape, in every facing, drawn through the
// battle's pointer path is recognised as its own skill; its samples are far enough
// apart to be drag steps and its last edge points the way asked.
#include <gtest/gtest.h>

#include "game/player/skill_stroke.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::DrawType;

class SkillStrokeTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        AddRecognizer();
    }
};

TEST_F(SkillStrokeTest, EveryShapeInEveryFacingIsRecognisedThroughThePointerPath) {
    TraceCapture trace;
    struct Case {
        DrawType type;
        const char* id;
    };
    const Vec2 facings[] = {{0, 1}, {1, 0}, {-1, -1}, {0.3f, -1}, {-1, 0.2f}};
    size_t n = 0;
    for (Case c : {Case{DrawType::Circle, "Circle"}, Case{DrawType::Triangle, "Triangle"},
                   Case{DrawType::TriangleDown, "TriangleDown"}}) {
        for (Vec2 facing : facings) {
            std::vector<Vec2> pixels = game::SkillStrokePixels(c.type, {kWidth * 0.5f, kHeight * 0.4f}, 160, facing);
            ASSERT_GE(pixels.size(), 10u);
            for (size_t i = 1; i < pixels.size(); ++i) EXPECT_GT(glm::distance(pixels[i], pixels[i - 1]), 15.0f);
            EXPECT_LT(glm::distance(pixels.front(), pixels.back()), 1.0f) << "closed";
            Vec2 last = glm::normalize(pixels.back() - pixels[pixels.size() - 2]);
            EXPECT_GT(glm::dot(last, glm::normalize(facing)), 0.5f) << c.id << " ends within 60 degrees of facing";
            Stroke(pixels);
            std::vector<nlohmann::json> seen = Recognitions(trace, ++n);
            ASSERT_EQ(seen.size(), n);
            EXPECT_EQ(seen.back()["id"], c.id) << seen.back().dump() << " facing " << facing.x << "," << facing.y;
        }
    }
    EXPECT_TRUE(game::SkillStrokePixels(DrawType::None, {0, 0}, 100).empty());
}

}  // namespace
}  // namespace player_test
