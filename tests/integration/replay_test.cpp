// Reproducible runs on the real executable: the same seed, frame time and script give the same
// trace byte for byte, and so does a recording's replay. The strokes are shapes the recognizer
// accepts, so the recognition's result (taken off the main thread) is part of what must repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::RunGame;
using fftest::TempDir;
using nlohmann::json;

constexpr float kSeconds = 7.0f;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json Points(const std::vector<std::pair<float, float>>& unit, float cx, float cy, float sx, float sy) {
    json out = json::array();
    for (auto [x, y] : unit) out.push_back(json::array({cx + x * sx, cy + y * sy}));
    return out;
}

// Start the battle, then a circle, a stroke that is no shape and a triangle, with pauses.
std::string StrokeScript() {
    std::vector<std::pair<float, float>> circle;
    for (int i = 0; i <= 48; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 48.0f;
        circle.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    std::vector<std::pair<float, float>> triangle{{0, 0.43f}, {0.25f, 0}, {0.5f, -0.43f}, {0, -0.43f},
                                                  {-0.5f, -0.43f}, {-0.25f, 0}, {0, 0.43f}};
    const float sx = 360.0f / 750.0f, sy = 360.0f / 1334.0f;
    json steps = json::array({{{"wait", 0.5}}, {{"click", "Win_MainWindow/Root/btnStart"}}, {{"wait", 1.0}}});
    steps.push_back({{"drag", Points(circle, 0.5f, 0.5f, sx, sy)}, {"seconds", 1.0}});
    steps.push_back({{"wait", 0.7}});
    steps.push_back({{"drag", json::array({{0.3, 0.4}, {0.6, 0.45}})}, {"seconds", 0.3}});
    steps.push_back({{"wait", 0.7}});
    steps.push_back({{"drag", Points(triangle, 0.5f, 0.5f, sx, sy)}, {"seconds", 1.0}});
    return steps.dump();
}

struct TracedRun {
    GameRun game;
    std::string traceText;
};

TracedRun Play(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--save-dir", (dir.path() / "save").string(), "--ads", "instant"});
    TracedRun r{RunGame(args, dir.path()), ""};
    r.traceText = ReadText(dir.path() / "trace.jsonl");
    return r;
}

// A replay takes the advertisement mode from the recording, like the seed.
TracedRun RePlay(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--save-dir", (dir.path() / "save").string()});
    TracedRun r{RunGame(args, dir.path()), ""};
    r.traceText = ReadText(dir.path() / "trace.jsonl");
    return r;
}

std::vector<std::string> Scripted(const TempDir& dir, std::vector<std::string> more) {
    std::vector<std::string> args{"--seed", "7", "--seconds", std::to_string(kSeconds), "--probe", "0.25", "--script",
                                  fftest::WriteFile(dir.path(), "strokes.json", StrokeScript()).string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The run recognised what the script drew, each result on the same frame after its release.
void ExpectRecognisedOnFixedFrames(const GameRun& run) {
    std::vector<json> seen = run.Events("recognized");
    ASSERT_EQ(seen.size(), 3u) << "the script draws three strokes";
    EXPECT_EQ(seen[0]["id"], "Circle");
    EXPECT_TRUE(seen[1]["id"].is_null());
    EXPECT_EQ(seen[2]["id"], "Triangle");
    std::vector<json> ups = run.Messages("CtrlUp");
    ASSERT_EQ(ups.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i]["f"].get<long>() - ups[i]["f"].get<long>(), 6) << seen[i].dump();
}

TEST(ReplayTest, TheSameSeedAndScriptGiveTheSameTrace) {
    TempDir first, second;
    TracedRun a = Play(first, Scripted(first, {"--dt", "0.0166667"}));
    TracedRun b = Play(second, Scripted(second, {"--dt", "0.0166667"}));
    ASSERT_EQ(a.game.exitCode, 0) << a.game.stderrText;
    ASSERT_EQ(b.game.exitCode, 0) << b.game.stderrText;
    ExpectRecognisedOnFixedFrames(a.game);
    ASSERT_GT(a.traceText.size(), 1000u);
    EXPECT_TRUE(a.traceText == b.traceText) << "the two traces differ";
}

// With --dt the frame time is in the recording's start line; without it (a headless run's
// steady 60 Hz) every frame's time is recorded and played back.
TEST(ReplayTest, AReplayGivesTheRecordedRunsTrace) {
    for (bool fixedFrameTime : {true, false}) {
        SCOPED_TRACE(fixedFrameTime ? "with --dt" : "without --dt");
        TempDir recorded, replayed;
        std::string recording = (recorded.path() / "input.jsonl").string();
        std::vector<std::string> extra{"--record", recording};
        if (fixedFrameTime) extra.insert(extra.end(), {"--dt", "0.02"});
        TracedRun a = Play(recorded, Scripted(recorded, extra));
        ASSERT_EQ(a.game.exitCode, 0) << a.game.stderrText;
        ExpectRecognisedOnFixedFrames(a.game);

        std::istringstream lines(ReadText(recording));
        std::string first;
        std::getline(lines, first);
        json start = json::parse(first);
        EXPECT_EQ(start["ev"], "start");
        EXPECT_EQ(start["seed"], 7);
        EXPECT_EQ(start["level"], 1);
        EXPECT_EQ(start["dt"].is_null(), !fixedFrameTime);

        // The probe is output, not input: the replay asks for the same lines.
        TracedRun b = RePlay(replayed, {"--replay", recording, "--probe", "0.25"});
        ASSERT_EQ(b.game.exitCode, 0) << b.game.stderrText;
        EXPECT_TRUE(a.traceText == b.traceText) << "the replay's trace differs from the recorded run's";
        // A replay plays from the recording's level, in memory: the save folder stays untouched.
        EXPECT_FALSE(std::filesystem::exists(replayed.path() / "save" / "prefs.db"));
    }
}

TEST(ReplayTest, BadRecordingsStopTheRunWithAReason) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        std::string error;
    };
    const std::string start = R"({"ev":"start","version":1,"seed":1,"dt":0.02,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})";
    const std::vector<Case> cases{
        {"missing", "", "cannot read"},
        {"malformed", start + "\n{\"f\":3,\"ev\":\"down\"", "line 2: not a JSON line"},
        {"version", R"({"ev":"start","version":9,"seed":1,"dt":0.02,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})",
         "recording version 9; this game reads version 1"},
        {"order", start + "\n{\"f\":9,\"ev\":\"focus\",\"on\":false}\n{\"f\":4,\"ev\":\"focus\",\"on\":true}",
         "line 3: events out of order: frame 4 after frame 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = dir.path() / (std::string(c.name) + ".jsonl");
        if (!c.text.empty()) fftest::WriteFile(dir.path(), file.filename().string(), c.text);
        GameRun run = RunGame({"--headless", "--frames", "30", "--replay", file.string()}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.stderrText.find("replay: "), std::string::npos) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.error), std::string::npos) << run.stderrText;
    }
}

}  // namespace
