// The fighter on the real executable, headless: strokes drawn as scripted drags on the battle
// window fling it the way they go, keep it standing, throw it off the arena's edge and cast the
// three shapes. Positions come from the trace's periodic probe, read with tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

constexpr float kWidth = 750, kHeight = 1334;
constexpr float kStart = 1.5f;  // real seconds: the start button at 0.5 s, then a second of standing

struct Sample {
    float t = 0;
    float x = 0, y = 0, z = 0;
    bool balanced = false;
};

// The fighter in one probe line; none while there is no character.
std::optional<Sample> Fighter(const json& probe) {
    const json& f = probe.value("fighter", json());
    if (f.is_null()) return std::nullopt;
    Sample s;
    s.t = probe.value("t", 0.0f);
    s.x = f["body"][0], s.y = f["body"][1], s.z = f["body"][2];
    s.balanced = f["balanced"].is_boolean() && f["balanced"].get<bool>();
    return s;
}

std::vector<Sample> Track(const GameRun& run) {
    std::vector<Sample> out;
    for (const json& p : run.Events("probe")) {
        if (auto s = Fighter(p)) out.push_back(*s);
    }
    return out;
}

// The last sample at or before real time t.
Sample At(const std::vector<Sample>& track, float t) {
    Sample found;
    for (const Sample& s : track) {
        if (s.t <= t + 1e-4f) found = s;
    }
    return found;
}

json Point(float x, float y) { return json::array({x, y}); }

// A script: start the battle, wait, then each drag with a pause after it.
struct Drag {
    std::vector<std::pair<float, float>> points;  // screen fractions
    float seconds;
    float pauseAfter;
};

std::string Script(const std::vector<Drag>& drags) {
    json steps = json::array({{{"wait", 0.5}}, {{"click", "Win_MainWindow/Root/btnStart"}}, {{"wait", kStart - 0.5f}}});
    for (const Drag& d : drags) {
        json points = json::array();
        for (auto [x, y] : d.points) points.push_back(Point(x, y));
        steps.push_back({{"drag", points}, {"seconds", d.seconds}});
        steps.push_back({{"wait", d.pauseAfter}});
    }
    return steps.dump();
}

GameRun Play(const std::vector<Drag>& drags, float seconds, const TempDir& dir, const std::string& dt = "0.0166667") {
    std::string script = fftest::WriteFile(dir.path(), "strokes.json", Script(drags)).string();
    return fftest::RunGame({"--headless", "--size", "750x1334", "--dt", dt, "--seconds", std::to_string(seconds),
                            "--probe", "0.1", "--save-dir", dir.path().string(), "--script", script},
                           dir.path());
}

// A shape as screen fractions: a unit path scaled to `size` pixels around the screen's middle.
Drag Shape(std::vector<std::pair<float, float>> unit, float size, float seconds) {
    for (auto& [x, y] : unit) {
        x = 0.5f + x * size / kWidth;
        y = 0.5f + y * size / kHeight;
    }
    return {unit, seconds, 1.0f};
}

std::vector<std::pair<float, float>> Polygon(std::vector<std::pair<float, float>> corners, int perSide) {
    std::vector<std::pair<float, float>> out;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        for (int k = 0; k < perSide; ++k) {
            float t = static_cast<float>(k) / perSide;
            out.push_back({corners[i].first + (corners[i + 1].first - corners[i].first) * t,
                           corners[i].second + (corners[i + 1].second - corners[i].second) * t});
        }
    }
    out.push_back(corners.back());
    return out;
}

std::vector<std::pair<float, float>> CirclePath(float startDegrees, float turns) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i <= 48; ++i) {
        float a = (startDegrees + 360.0f * turns * i / 48.0f) * 3.14159265f / 180.0f;
        out.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    return out;
}

TEST(FighterTest, HalfTheScreenToTheRightThrowsItTwoUnitsAndItStaysUp) {
    TempDir dir;
    GameRun run = Play({{{{0.25f, 0.5f}, {0.75f, 0.5f}}, 0.3f, 3.0f}}, kStart + 3.5f, dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sample> track = Track(run);
    ASSERT_FALSE(track.empty());
    Sample start = At(track, kStart), soon = At(track, kStart + 1.0f), later = At(track, kStart + 3.0f);
    EXPECT_GE(soon.x - start.x, 2.0f);
    EXPECT_LT(std::abs(soon.z - start.z), 0.8f);
    EXPECT_TRUE(later.balanced);
    EXPECT_GT(later.y, 0.8f);
    EXPECT_GE(later.x - start.x, 1.5f);  // it stays about where the stroke threw it
}

// Where one stroke has thrown the fighter once it has come to a stop, at one frame time.
float ThrowAt(const Drag& stroke, const std::string& dt) {
    TempDir dir;
    GameRun run = Play({stroke}, kStart + 3.5f, dir, dt);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sample> track = Track(run);
    Sample start = At(track, kStart), stopped = At(track, kStart + 3.0f);
    EXPECT_TRUE(stopped.balanced) << "at --dt " << dt;
    return std::hypot(stopped.x - start.x, stopped.z - start.z);
}

TEST(FighterTest, TheSameStrokeThrowsItAsFarAtThirtySixtyAndAHundredAndTwentyFramesASecond) {
    struct Case {
        const char* name;
        Drag stroke;
        float atSixty;  // units, as the game's numbers were tuned
    };
    const Case cases[] = {
        {"half the width in 0.3 s", {{{0.25f, 0.5f}, {0.75f, 0.5f}}, 0.3f, 0}, 2.83f},
        // The finger rests for the second half before it lifts: the continuous push follows.
        {"a quarter, then resting", {{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, 0.6f, 0}, 2.59f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float sixty = ThrowAt(c.stroke, "0.0166667");
        EXPECT_NEAR(sixty, c.atSixty, 0.1f * c.atSixty);
        for (const char* dt : {"0.0333333", "0.00833333"}) {
            EXPECT_NEAR(ThrowAt(c.stroke, dt), sixty, 0.15f * sixty) << "at --dt " << dt;
        }
    }
}

TEST(FighterTest, AnUpwardStrokeThrowsItTowardTheFarSide) {
    TempDir dir;
    GameRun run = Play({{{{0.5f, 0.36f}, {0.5f, 0.64f}}, 0.3f, 3.0f}}, kStart + 3.5f, dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sample> track = Track(run);
    Sample start = At(track, kStart), soon = At(track, kStart + 1.0f), later = At(track, kStart + 3.0f);
    EXPECT_GE(soon.z - start.z, 2.0f);
    EXPECT_LT(std::abs(soon.x - start.x), 0.8f);
    EXPECT_TRUE(later.balanced);
}

TEST(FighterTest, TenStrokesInDifferentDirectionsDoNotKnockItOver) {
    TempDir dir;
    std::vector<Drag> drags;
    for (int k = 0; k < 10; ++k) {
        float a = k * 108.0f * 3.14159265f / 180.0f;  // a star: every stroke turns 108 degrees
        float dx = 0.12f * std::cos(a), dy = 0.12f * std::sin(a) * kWidth / kHeight;
        drags.push_back({{{0.5f - dx, 0.5f - dy}, {0.5f + dx, 0.5f + dy}}, 0.2f, 0.4f});
    }
    GameRun run = Play(drags, kStart + 10 * 0.6f + 2.0f, dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sample> track = Track(run);
    int samples = 0;
    for (const Sample& s : track) {
        if (s.t < kStart) continue;
        ++samples;
        EXPECT_TRUE(s.balanced) << "at " << s.t;
        EXPECT_GT(s.y, 0.7f) << "at " << s.t;
    }
    EXPECT_GT(samples, 70);
    EXPECT_LT(run.FindMsg("PlayerDeath"), 0);
}

TEST(FighterTest, TheFirstStrokeKeepsItOnTheArenaAndTheSecondThrowsItOff) {
    TempDir dir;
    // The fighter starts 6 units in front of the arena's near edge: the longest downward stroke
    // leaves it on the floor, a second one throws it over.
    GameRun run = Play({{{{0.5f, 0.7f}, {0.5f, 0.3f}}, 0.4f, 2.6f}, {{{0.5f, 0.7f}, {0.5f, 0.3f}}, 0.4f, 4.0f}},
                       kStart + 7.0f, dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Sample> track = Track(run);
    int death = run.FindMsg("PlayerDeath");
    ASSERT_GE(death, 0) << "it never fell";
    float fell = run.trace[death]["t"].get<float>();
    EXPECT_GT(fell, kStart + 3.0f) << "the first stroke threw it off";
    Sample last = At(track, fell);
    EXPECT_LT(fell, kStart + 3.0f + 2.5f);
    EXPECT_LT(last.z, -9.0f);
    EXPECT_LT(last.y, 0.0f);
    EXPECT_FALSE(last.balanced);
    int loss = run.FindMsg("GameLoss", death);
    int window = run.FindWindow("GameOverWindow", "open", loss);
    ASSERT_GE(death, 0);
    ASSERT_GT(loss, death);
    ASSERT_GT(window, loss);
    float wait = run.trace[window]["gt"].get<float>() - run.trace[loss]["gt"].get<float>();
    EXPECT_NEAR(wait, 1.0f, 0.05f);
    EXPECT_EQ(run.FindMsg("GameWin"), -1);
}

TEST(FighterTest, DrawnShapesAreRecognisedAndOtherStrokesAreNot) {
    TempDir dir;
    std::vector<Drag> shapes{
        Shape(CirclePath(0, 1), 360, 1.0f),
        Shape(Polygon({{0, 0.43f}, {0.5f, -0.43f}, {-0.5f, -0.43f}, {0, 0.43f}}, 12), 360, 1.0f),
        Shape(Polygon({{0, -0.43f}, {-0.5f, 0.43f}, {0.5f, 0.43f}, {0, -0.43f}}, 12), 360, 1.0f),
    };
    std::vector<Drag> others{
        Shape({{0.5f, 0}, {-0.5f, 0}}, 250, 0.4f),  // leftward, so the zigzag brings it back
        Shape(Polygon({{-0.5f, -0.2f}, {-0.25f, 0.2f}, {0, -0.2f}, {0.25f, 0.2f}, {0.5f, -0.2f}}, 5), 360, 0.8f),
        Shape(Polygon({{-0.3f, 0}, {0.3f, 0.1f}, {-0.2f, 0.2f}, {0.35f, -0.15f}, {-0.35f, -0.1f}, {0.1f, 0.25f},
                       {0.2f, -0.25f}},
                      4),
              360, 1.0f),
    };
    std::vector<Drag> all = shapes;
    all.insert(all.end(), others.begin(), others.end());
    float seconds = kStart + 0.5f;
    for (const Drag& d : all) seconds += d.seconds + d.pauseAfter;
    GameRun run = Play(all, seconds, dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> seen = run.Events("recognized");
    ASSERT_EQ(seen.size(), 6u);
    const char* ids[] = {"Circle", "Triangle", "TriangleDown"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i]["id"], ids[i]) << seen[i].dump();
        EXPECT_GE(seen[i]["score"].get<float>(), 0.75f) << seen[i].dump();
    }
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(seen[i]["id"].is_null()) << seen[i].dump();
}

}  // namespace
