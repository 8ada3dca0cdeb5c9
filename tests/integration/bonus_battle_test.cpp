// The pre-battle bonuses in arena 1 on the real executable, headless: the bonus card, the start
// button, one short stroke, then the fight runs by itself. Invulnerability: the enemy's hits land
// and the fighter stays at 200; big gloves: both gloves at 2 and punches of 20; the random weapon:
// one of the six from the seeded generator in the hand (with seed 2 a bat, which wins the fight).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

// The menus and the stroke take about 3 s; the run ends fightSeconds after them.
GameRun RunWithBonus(const std::string& bonus, const std::string& seed, const TempDir& dir, int fightSeconds = 26) {
    json script = json::array({{{"wait", 1.0}}, {{"click", "Win_MainWindow/Root/boosts/Upgrade/" + bonus + "/btn"}},
                               {{"wait", 1.0}}, {{"click", "Win_MainWindow/Root/btnStart"}}, {{"wait", 1.0}},
                               {{"drag", {{0.45, 0.5}, {0.55, 0.5}}}, {"seconds", 0.2}}, {{"wait", fightSeconds}}});
    std::string path = fftest::WriteFile(dir.path(), "bonus.json", script.dump()).string();
    std::string seconds = std::to_string(fightSeconds + 3);
    return fftest::RunGame({"--headless", "--size", "750x1334", "--dt", "0.0166667", "--seed", seed, "--seconds", seconds,
                            "--probe", "0.5", "--ads", "instant", "--save-dir", dir.path().string(), "--script", path},
                           dir.path());
}

// The fighter's entries of every probe once the battle runs.
std::vector<json> Fighter(const GameRun& run) {
    std::vector<json> out;
    for (const json& p : run.Events("probe")) {
        if (p.value("battle", "") == "Game" && p["fighter"].is_object()) out.push_back(p["fighter"]);
    }
    return out;
}

TEST(BonusBattleRun, InvulnerabilityIgnoresEveryHitOfTheBattle) {
    TempDir dir;
    GameRun run = RunWithBonus("Invulnerability", "1", dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GE(run.Messages("EnemyATK").size(), 1u) << "the enemy lands hits";
    std::vector<json> fighter = Fighter(run);
    ASSERT_GT(fighter.size(), 20u);
    for (const json& f : fighter) EXPECT_EQ(f["blood"], 200);
}

TEST(BonusBattleRun, BigGlovesAreTwiceTheSizeAndPunchFor20) {
    TempDir dir;
    GameRun run = RunWithBonus("IncreasingGloves", "1", dir);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> fighter = Fighter(run);
    ASSERT_FALSE(fighter.empty());
    EXPECT_EQ(fighter.back()["gloves"], 2.0);
    EXPECT_EQ(fighter.back()["damage"], 20);
    // Every change of the enemy's health is a whole number of 20-point punches.
    int last = -1, drops = 0;
    for (const json& p : run.Events("probe")) {
        for (const json& e : p.value("enemies", json::array())) {
            int blood = e["blood"].get<int>();
            if (last >= 0 && blood != last) {
                EXPECT_EQ((last - blood) % 20, 0) << last << " -> " << blood;
                ++drops;
            }
            last = blood;
        }
    }
    EXPECT_GE(drops, 1) << "a punch landed";
}

// The bat's fight lasts longer than the others: the win comes about 33 s in.
TEST(BonusBattleRun, TheRandomWeaponIsInTheHandAndFights) {
    TempDir dir;
    GameRun run = RunWithBonus("RandomWeapon", "2", dir, 36);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<json> fighter = Fighter(run);
    ASSERT_FALSE(fighter.empty());
    EXPECT_EQ(fighter.front()["weapon"], "BaseBall");
    EXPECT_GE(run.FindMsg("GameWin"), 0) << "the bat wins arena 1";
}

}  // namespace
