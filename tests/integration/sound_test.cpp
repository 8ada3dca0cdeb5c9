// Sound on the real executable, headless: a battle lost off the arena's edge is heard from the
// menu's music to the loss sting, each sound in the frame of its event; the settings window's
// switch silences everything, survives a restart, and changes nothing else in the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

// Start, two long downward strokes that throw the fighter off the near edge, then the game-over
// button once its window is up.
const char* kLostBattle = R"([{"wait": 0.5}, {"click": "Win_MainWindow/Root/btnStart"}, {"wait": 1.0},
  {"drag": [[0.5, 0.7], [0.5, 0.3]], "seconds": 0.4}, {"wait": 2.6},
  {"drag": [[0.5, 0.7], [0.5, 0.3]], "seconds": 0.4}, {"wait": 3.0},
  {"click": "Win_GameOverWindow/Root/btnNext"}, {"wait": 1.0}])";

GameRun Play(const std::string& script, float seconds, const TempDir& save, const TempDir& out) {
    std::string file = fftest::WriteFile(out.path(), "script.json", script).string();
    return fftest::RunGame({"--headless", "--size", "750x1334", "--dt", "0.0166667", "--seed", "3", "--seconds",
                            std::to_string(seconds), "--ads", "instant", "--save-dir", save.path().string(),
                            "--script", file},
                           out.path());
}

std::vector<std::string> SoundNames(const GameRun& run) {
    std::vector<std::string> out;
    for (const json& s : run.Events("sound")) out.push_back(s["name"]);
    return out;
}

// The frame of the first sound of that name at or after line from; -1 if none.
long SoundFrame(const GameRun& run, const std::string& name, int from = 0) {
    int i = run.Find([&](const json& l) { return l.value("ev", "") == "sound" && l.value("name", "") == name; }, from);
    return i < 0 ? -1 : run.trace[static_cast<size_t>(i)]["f"].get<long>();
}

long Frame(const GameRun& run, int line) { return line < 0 ? -2 : run.trace[static_cast<size_t>(line)]["f"].get<long>(); }

// Every line but the sounds, and but the stroke's verdict: it comes from a worker thread and
// lands on whichever frame polls it first, whatever the sound does.
std::vector<std::string> AllButSounds(const GameRun& run) {
    std::vector<std::string> out;
    for (const json& l : run.trace) {
        std::string ev = l.value("ev", "");
        if (ev != "sound" && ev != "recognized") out.push_back(l.dump());
    }
    return out;
}

TEST(SoundTest, ALostBattleIsHeardFromTheMenuToTheLossAndBack) {
    TempDir save, out;
    GameRun run = Play(kLostBattle, 10.0f, save, out);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int battle = run.FindState("Battle");
    int death = run.FindMsg("PlayerDeath");
    int loss = run.FindMsg("GameLoss");
    int restart = run.FindMsg("RestartGame");
    int menuAgain = run.FindState("Main", restart);
    ASSERT_GE(battle, 0);
    ASSERT_GT(death, battle) << "the fighter never fell";
    ASSERT_GT(restart, loss);
    ASSERT_GT(menuAgain, restart);

    EXPECT_EQ(SoundFrame(run, "MusicMenu"), Frame(run, run.FindState("Main")));
    EXPECT_EQ(SoundFrame(run, "Tap"), Frame(run, battle)) << "the start button";
    EXPECT_EQ(SoundFrame(run, "MusicBattle"), Frame(run, battle));
    int stroke = run.FindMsg("CtrlDown");
    ASSERT_GT(stroke, battle);
    bool whooshed = false;
    for (const char* w : {"Whoosh_1", "Whoosh_2", "Whoosh_3"}) {
        long f = SoundFrame(run, w, stroke);
        whooshed = whooshed || (f >= Frame(run, stroke) && f < Frame(run, death));
    }
    EXPECT_TRUE(whooshed) << "the stroke's fling";
    EXPECT_EQ(SoundFrame(run, "KnockOut", battle), Frame(run, death));
    EXPECT_EQ(SoundFrame(run, "Loss", battle), Frame(run, loss));
    EXPECT_EQ(SoundFrame(run, "Tap", loss), Frame(run, restart)) << "the game-over button";
    EXPECT_EQ(SoundFrame(run, "MusicMenu", restart), Frame(run, menuAgain));
}

TEST(SoundTest, TheSwitchSilencesEverythingAndOutlivesARestartWithoutChangingTheRun) {
    TempDir save, out, fresh, freshOut;
    GameRun settings = Play(R"([{"wait": 0.5}, {"click": "Win_MainWindow/Root/btnSetting"}, {"wait": 0.7},
      {"click": "Win_SettingWindow/Root/music/btnSwitch"}, {"wait": 0.5}])",
                           2.0f, save, out);
    ASSERT_EQ(settings.exitCode, 0) << settings.stderrText;
    ASSERT_GE(settings.FindWindow("SettingWindow", "open"), 0);
    std::vector<std::string> heard = SoundNames(settings);
    EXPECT_EQ(heard, (std::vector<std::string>{"MusicMenu", "Tap"})) << "nothing after the switch, not even its tap";

    GameRun silent = Play(kLostBattle, 10.0f, save, out);
    ASSERT_EQ(silent.exitCode, 0) << silent.stderrText;
    EXPECT_GE(silent.FindMsg("PlayerDeath"), 0);
    EXPECT_TRUE(silent.Events("sound").empty()) << "the switch was read back from the save";

    GameRun loud = Play(kLostBattle, 10.0f, fresh, freshOut);
    ASSERT_EQ(loud.exitCode, 0) << loud.stderrText;
    EXPECT_FALSE(loud.Events("sound").empty());
    std::vector<std::string> a = AllButSounds(loud), b = AllButSounds(silent);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
}

}  // namespace
