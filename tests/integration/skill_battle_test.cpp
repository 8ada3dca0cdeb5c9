// The three skills in a real battle, headless, from a fresh save: the start button, one upward
// stroke that throws the fighter toward arena 1's enemy, then the shape drawn through the pointer
// path as a finger would. Each shape is recognised, posts SkillStart, strikes with its effect,
// hits the enemy inside its volume for 12 and posts SkillComplete within 3 s of game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

constexpr float kAspect = 750.0f / 1334.0f;

// A closed polygon through the corners (fractions of the screen), eight points an edge.
json Closed(const std::vector<std::pair<float, float>>& corners) {
    json pts = json::array();
    for (size_t i = 0; i < corners.size(); ++i) {
        auto [ax, ay] = corners[i];
        auto [bx, by] = corners[(i + 1) % corners.size()];
        for (int k = 0; k < 8; ++k) {
            float t = k / 8.0f;
            pts.push_back({ax + (bx - ax) * t, ay + (by - ay) * t});
        }
    }
    pts.push_back({corners[0].first, corners[0].second});
    return pts;
}

json Circle() {
    json pts = json::array();
    for (int i = 0; i <= 24; ++i) {
        float a = 1.5707963f + 6.2831853f * i / 24;
        pts.push_back({0.5f + 0.22f * std::cos(a), 0.3f + 0.22f * kAspect * std::sin(a)});
    }
    return pts;
}

// Both triangles end on an upward edge, so the fling of their last samples turns the fighter
// toward the enemy ahead.
json Triangle() {
    float h = 0.22f * kAspect;
    return Closed({{0.5f, 0.3f + h}, {0.5f + 0.19f, 0.3f - h / 2}, {0.5f - 0.19f, 0.3f - h / 2}});
}
json TriangleDown() {
    float h = 0.22f * kAspect;
    return Closed({{0.5f - 0.19f, 0.3f + h / 2}, {0.5f + 0.19f, 0.3f + h / 2}, {0.5f, 0.3f - h}});
}

struct SkillRun {
    const char* id;
    json (*shape)();
    const char* effect;
};

class SkillBattleRun : public testing::TestWithParam<SkillRun> {};

TEST_P(SkillBattleRun, TheDrawnShapeCastsItsSkillWhichHitsTheEnemyInsideItsVolume) {
    const SkillRun& c = GetParam();
    json script = json::array({{{"wait", 1.0}}, {{"click", "Win_MainWindow/Root/btnStart"}}, {{"wait", 1.0}},
                               {{"drag", {{0.5, 0.3}, {0.5, 0.45}, {0.5, 0.6}}}, {"seconds", 0.3}}, {{"wait", 2.0}},
                               {{"drag", c.shape()}, {"seconds", 0.6}}, {{"wait", 3.0}}});
    TempDir dir;
    std::string path = fftest::WriteFile(dir.path(), "skill.json", script.dump()).string();
    GameRun run = fftest::RunGame({"--headless", "--size", "750x1334", "--dt", "0.0166667", "--seed", "1", "--seconds",
                                   "9", "--ads", "instant", "--save-dir", dir.path().string(), "--script", path},
                                  dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int cast = run.Find([&](const json& l) { return l["ev"] == "recognized" && l["id"] == c.id; });
    ASSERT_GE(cast, 0) << c.id << " is recognised";
    int start = run.FindMsg("SkillStart", cast);
    ASSERT_GE(start, 0);
    int complete = run.FindMsg("SkillComplete", start);
    ASSERT_GE(complete, 0);
    auto gt = [&](int i) { return run.trace[static_cast<size_t>(i)]["gt"].get<float>(); };
    EXPECT_LE(gt(complete) - gt(start), 3.0f);
    int strike = run.Find([&](const json& l) { return l["ev"] == "skill"; }, start);
    ASSERT_GE(strike, 0);
    EXPECT_LT(strike, complete);
    EXPECT_EQ(run.trace[static_cast<size_t>(strike)]["effect"], c.effect);
    int hit = run.Find([](const json& l) { return l["ev"] == "msg" && l["type"] == "PlayerATK"; }, strike);
    ASSERT_GE(hit, 0) << "the enemy is inside the volume";
    EXPECT_LT(hit, complete);
    EXPECT_EQ(run.trace[static_cast<size_t>(hit)]["args"][1], 12);
    EXPECT_EQ(run.FindMsg("SkillStart", start + 1) < 0 || run.FindMsg("SkillStart", start + 1) > complete, true)
        << "one cast, one start";
    EXPECT_LT(run.Find([](const json& l) { return l["ev"] == "log" && l.value("level", "") == "error"; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SkillBattleRun,
                         testing::Values(SkillRun{"Circle", Circle, "Fx_skill_3"},
                                         SkillRun{"Triangle", Triangle, "Fx_skill_1"},
                                         SkillRun{"TriangleDown", TriangleDown, "Fx_skill_2"}),
                         [](const testing::TestParamInfo<SkillRun>& info) { return std::string(info.param.id); });

}  // namespace
