// The start-up and the first step of the level cycle, on the real executable.
#include <gtest/gtest.h>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::RunGame;
using fftest::TempDir;

// Checks the order of trace lines from start-up to the first battle, and the reasons given for bad
// input. Searches mostly begin at the index where the one before matched, so comparing indices
// proves the order of events, and a step that never came shows as -1.
TEST(StartupTest, LoadsTablesBetweenTheLoadingAndTheMainWindow) {
    TempDir dir;
    GameRun run = RunGame({"--headless", "--seconds", "2", "--save-dir", dir.path().string()}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int loading = run.FindWindow("LoadingWindow", "open");
    int start = run.FindLog("RefDataMgr Init Start!!!", loading);
    ASSERT_GE(loading, 0);
    ASSERT_GT(start, loading);
    int at = start;
    for (const char* table : {"sign", "shop", "task"}) {
        int line = run.Find(
            [&](const nlohmann::json& l) {
                std::string text = l.value("text", "");
                // rfind from position 0 tests for a prefix, as the row count that ends the text is
                // not known here.
                return text.rfind(std::string("LoadTable:<") + table + "> end !!! cnt:", 0) == 0;
            },
            at);
        ASSERT_GT(line, at) << table;
        std::string text = run.trace[static_cast<size_t>(line)]["text"];
        // The count follows the last colon: a text ending in "cnt:12" gives 12. An empty table
        // fails.
        EXPECT_GT(std::stoi(text.substr(text.rfind(':') + 1)), 0) << text;
        // Moving on from this line makes the tables finish in the order sign, shop, task.
        at = line;
    }
    int end = run.FindLog("RefDataMgr Init End!!!", at);
    ASSERT_GT(end, at);
    // Both searches start at end, so the window and the state may come in either order.
    EXPECT_GT(run.FindWindow("MainWindow", "open", end), end);
    EXPECT_GT(run.FindState("Main", end), end);
    for (const auto& l : run.Events("log")) EXPECT_NE(l["level"], "error") << l.dump();
}

TEST(StartupTest, StartButtonBeginsTheBattle) {
    TempDir dir;
    std::string script = R"([{"wait": 0.5}, {"click": "Win_MainWindow/Root/btnStart"}, {"wait": 0.5}])";
    GameRun run = RunGame({"--headless", "--dt", "0.02", "--seconds", "1.5", "--save-dir", dir.path().string(),
                           "--script", fftest::WriteFile(dir.path(), "s.json", script).string()},
                          dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int main = run.FindWindow("MainWindow", "open");
    int analytics = run.Find(
        [](const nlohmann::json& l) { return l.value("ev", "") == "analytics" && l.value("event", "") == "OnGameStarted"; },
        main);
    // A miss is passed on: from = -1 becomes a huge size_t in Find, the loop does not run, and the
    // result is -1 again.
    int gameStart = run.FindMsg("GameStart", analytics);
    int battle = run.FindState("Battle", gameStart);
    int window = run.FindWindow("BattleWindow", "open", battle);
    ASSERT_GE(main, 0);
    EXPECT_GT(analytics, main);
    EXPECT_GT(gameStart, analytics);
    EXPECT_GT(battle, gameStart);
    EXPECT_GT(window, battle);
    EXPECT_EQ(run.trace[static_cast<size_t>(analytics)]["level"], "1");
}

TEST(StartupTest, BadFlagsAndScriptsFailWithAReason) {
    TempDir dir;
    GameRun bad = RunGame({"--headless", "--frames", "x"}, dir.path());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("--frames needs a non-negative integer, got 'x'"), std::string::npos);
    GameRun script = RunGame({"--headless", "--frames", "5", "--save-dir", dir.path().string(), "--script",
                              fftest::WriteFile(dir.path(), "bad.json", R"([{"wait": 1}, {"drag": []}])").string()},
                             dir.path());
    EXPECT_NE(script.exitCode, 0);
    // Steps count from zero: the wait is step 0 and the empty drag is step 1.
    EXPECT_NE(script.stderrText.find("step 1: 'drag' needs at least two [x, y] points"), std::string::npos)
        << script.stderrText;
}

}  // namespace
