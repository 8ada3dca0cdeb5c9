// Enemies on the real executable, headless: one short stroke and no other input. From a fresh
// save the one enemy of arena 1 walks up and falls to the fighter's own punches, and the win
// comes two real seconds after its death; in arena 28 five enemies knock the fighter about until
// it is lost. Who wins a fight at the fighter's own spot depends on the seeded coin tosses of the
// punches: the seed is part of the scenario.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

// The start button, a second, then a short stroke.
constexpr const char* kScript = R"([
  {"wait": 0.5}, {"click": "Win_MainWindow/Root/btnStart"}, {"wait": 1.0},
  {"drag": [[0.45, 0.5], [0.55, 0.5]], "seconds": 0.2}
])";

// A headless run of `seconds` on the save in dir.
GameRun Play(const TempDir& dir, float seconds) {
    std::string script = fftest::WriteFile(dir.path(), "one_stroke.json", kScript).string();
    return fftest::RunGame({"--headless", "--size", "750x1334", "--dt", "0.0166667", "--seed", "1", "--seconds",
                            std::to_string(seconds), "--probe", "0.5", "--ads", "instant", "--save-dir",
                            dir.path().string(), "--script", script},
                           dir.path());
}

int SavedLevel(const TempDir& dir) {
    engine::Prefs prefs;
    return prefs.Open(dir.path()) ? prefs.GetInt("LEVEL") : -1;
}

float FlatDistance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

// Distance from the fighter to the nearest present enemy in a probe; -1 without both.
float NearestEnemy(const json& probe) {
    const json& f = probe.value("fighter", json());
    float best = -1;
    if (f.is_null()) return best;
    for (const json& e : probe.value("enemies", json::array())) {
        float d = FlatDistance(f["body"], e["body"]);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

class EnemyBattleRun : public testing::Test {
protected:
    // A fresh save (arena 1), and a save at arena 28 (two gunmen, two bats and a plunger).
    static void SetUpTestSuite() {
        fresh = new TempDir;
        won = new GameRun(Play(*fresh, 60));
        later = new TempDir;
        {
            engine::Prefs prefs;
            prefs.Open(later->path());
            prefs.SetInt("LEVEL", 28);
            prefs.SetInt("LogLevel", 28);
        }
        lost = new GameRun(Play(*later, 60));
    }
    static void TearDownTestSuite() {
        delete won;
        delete lost;
        delete fresh;
        delete later;
    }
    static float T(const GameRun& r, int index) { return r.trace[static_cast<size_t>(index)]["t"].get<float>(); }
    static TempDir *fresh, *later;
    static GameRun *won, *lost;
};

TempDir* EnemyBattleRun::fresh = nullptr;
TempDir* EnemyBattleRun::later = nullptr;
GameRun* EnemyBattleRun::won = nullptr;
GameRun* EnemyBattleRun::lost = nullptr;

TEST_F(EnemyBattleRun, ArenaOneIsWonTwoRealSecondsAfterItsEnemyDies) {
    const GameRun* run = won;
    ASSERT_EQ(run->exitCode, 0) << run->stderrText;
    int win = run->FindMsg("GameWin");
    ASSERT_GE(win, 0);
    std::vector<int> deaths;
    for (int i = run->FindMsg("EnemyDeath"); i >= 0 && i < win; i = run->FindMsg("EnemyDeath", i + 1)) deaths.push_back(i);
    ASSERT_EQ(deaths.size(), 1u) << "one enemy in arena 1";
    // Real time: 1.5 s slowed, then 0.5 s recovering; the frame of the switch counts for both
    // phases and the frame of the death for the first, so the win may come two frames early.
    EXPECT_NEAR(T(*run, win) - T(*run, deaths.back()), 2.0f - 1.0f / 60, 1.05f / 60) << "the slow motion counts real time";
    // The enemy closed in from its marker before it died.
    float first = -1, closest = 1e9f;
    for (const json& p : run->Events("probe")) {
        if (p["t"].get<float>() > T(*run, deaths.back())) break;
        float d = NearestEnemy(p);
        if (d < 0) continue;
        if (first < 0) first = d;
        closest = std::min(closest, d);
    }
    EXPECT_GT(first, 5.5f) << "the enemy starts six units off";
    EXPECT_LT(closest, 2.0f);
    int window = run->FindWindow("GameOverWindow", "open", win);
    ASSERT_GE(window, 0);
    EXPECT_NEAR(T(*run, window) - T(*run, win), 2.0f, 0.05f);
    EXPECT_EQ(SavedLevel(*fresh), 2);
}

TEST_F(EnemyBattleRun, ArenaTwentyEightIsLostToTheEnemies) {
    const GameRun* run = lost;
    ASSERT_EQ(run->exitCode, 0) << run->stderrText;
    int loss = run->FindMsg("GameLoss");
    ASSERT_GE(loss, 0) << "one short stroke and no more input";
    int hits = 0;
    for (int i = run->FindMsg("EnemyATK"); i >= 0 && i < loss; i = run->FindMsg("EnemyATK", i + 1)) ++hits;
    EXPECT_GE(hits, 5);
    EXPECT_LT(run->FindMsg("GameWin"), 0);
    EXPECT_GE(run->FindWindow("GameOverWindow", "open", loss), 0);
    EXPECT_EQ(SavedLevel(*later), 28) << "a loss keeps the arena";
}

TEST_F(EnemyBattleRun, ProbesListTheEnemiesAndTheLogHasNoError) {
    bool seen = false;
    for (const json& p : lost->Events("probe")) {
        for (const json& e : p.value("enemies", json::array())) {
            seen = true;
            EXPECT_TRUE(e.contains("name") && e.contains("weapon") && e.contains("state") && e.contains("blood"));
            EXPECT_EQ(e["body"].size(), 3u);
            EXPECT_TRUE(e["weapon"] == "BaseBall" || e["weapon"] == "Plunger" || e["weapon"] == "Gun") << e.dump();
        }
    }
    EXPECT_TRUE(seen);
    for (const GameRun* run : {won, lost}) {
        for (const json& l : run->Events("log")) EXPECT_NE(l["level"], "error") << l.dump();
    }
}

}  // namespace
