// The --autoplay bot on the real executable, headless: from a fresh save it wins the first
// arena (the enemy walks up and lands blows before it dies), the same seed and frame time play
// the same game, and long runs go from arena to arena without the fighter falling off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::TempDir;
using nlohmann::json;

// Which side lands the first blows depends on the seeded coin tosses of the punches: with this
// seed the enemy hits the fighter before it dies.
constexpr const char* kSeed = "2";

std::vector<std::string> Args(const TempDir& dir, const std::string& seconds, const std::string& ads = "instant") {
    return {"--headless", "--autoplay",  "--size", "750x1334", "--dt",    "0.0166667",          "--seed", kSeed,
            "--seconds",  seconds,       "--probe", "0.25",    "--ads",   ads, "--save-dir", dir.path().string()};
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int SavedInt(const TempDir& dir, const char* key) {
    engine::Prefs& prefs = engine::Prefs::Instance();
    prefs.Open(dir.path());
    int value = prefs.GetInt(key, -1);
    prefs.Close();
    return value;
}

float FlatDistance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

class AutoplayFirstArena : public testing::Test {
protected:
    static void SetUpTestSuite() {
        first = new TempDir;
        second = new TempDir;
        third = new TempDir;
        std::vector<std::string> recorded = Args(*first, "12");
        recorded.insert(recorded.end(), {"--record", Recording().string()});
        run = new GameRun(fftest::RunGame(recorded, first->path()));
        again = new GameRun(fftest::RunGame(Args(*second, "12"), second->path()));
        replayed = new GameRun(fftest::RunGame({"--headless", "--replay", Recording().string(), "--seconds", "12", "--probe",
                                                "0.25", "--save-dir", third->path().string()},
                                               third->path()));
    }
    static void TearDownTestSuite() {
        delete run, delete again, delete replayed, delete first, delete second, delete third;
    }
    static std::filesystem::path Recording() { return first->path() / "input.jsonl"; }
    static float T(int index) { return run->trace[static_cast<size_t>(index)]["t"].get<float>(); }
    static TempDir *first, *second, *third;
    static GameRun *run, *again, *replayed;
};

TempDir* AutoplayFirstArena::first = nullptr;
TempDir* AutoplayFirstArena::second = nullptr;
TempDir* AutoplayFirstArena::third = nullptr;
GameRun* AutoplayFirstArena::replayed = nullptr;
GameRun* AutoplayFirstArena::run = nullptr;
GameRun* AutoplayFirstArena::again = nullptr;

TEST_F(AutoplayFirstArena, WinsArenaOneFromAFreshSave) {
    ASSERT_EQ(run->exitCode, 0) << run->stderrText;
    int press = run->Find([](const json& l) { return l.value("ev", "") == "autoplay" && l.value("op", "") == "press"; });
    ASSERT_GE(press, 0);
    EXPECT_EQ(run->trace[static_cast<size_t>(press)]["button"], "Win_MainWindow/Root/btnStart");
    int start = run->FindMsg("GameStart");
    ASSERT_GE(start, 0);
    EXPECT_EQ(run->trace[static_cast<size_t>(start)]["f"], run->trace[static_cast<size_t>(press)]["f"])
        << "the battle began with the bot's press";
    int win = run->FindMsg("GameWin", start);
    ASSERT_GT(win, start) << "arena 1 was not won";

    size_t enemies = 0;
    int deaths = 0, hits = 0, lastDeath = -1;
    for (int i = start; i < win; ++i) {
        const json& l = run->trace[static_cast<size_t>(i)];
        if (l.value("ev", "") == "probe" && enemies == 0) enemies = l.value("enemies", json::array()).size();
        if (l.value("type", "") == "EnemyDeath") ++deaths, lastDeath = i;
        if (l.value("type", "") == "EnemyATK") ++hits;
    }
    ASSERT_GT(enemies, 0u);
    EXPECT_EQ(static_cast<size_t>(deaths), enemies) << "EnemyDeath for each enemy";
    EXPECT_GE(hits, 1) << "the enemy struck back";

    // The enemy closed in on the fighter, and its blows told on the fighter's health.
    float firstDistance = -1, closest = 1e9f;
    int lowestBlood = 1 << 30;
    for (const json& p : run->Events("probe")) {
        if (p["t"].get<float>() < T(start) || p["t"].get<float>() > T(win)) continue;
        const json& f = p.value("fighter", json());
        if (f.is_null()) continue;
        // a blow landed just before the enemy fell shows in the next probe
        lowestBlood = std::min(lowestBlood, f["blood"].get<int>());
        if (p["t"].get<float>() > T(lastDeath)) continue;
        for (const json& e : p.value("enemies", json::array())) {
            float d = FlatDistance(f["body"], e["body"]);
            if (firstDistance < 0) firstDistance = d;
            closest = std::min(closest, d);
        }
    }
    EXPECT_GT(firstDistance, 5.0f);
    EXPECT_LT(closest, 2.0f);
    EXPECT_LT(lowestBlood, 200);

    EXPECT_GE(run->FindWindow("GameOverWindow", "open", win), win);
    EXPECT_EQ(SavedInt(*first, "LEVEL"), 2) << "LEVEL 2 in the save";
    for (const json& l : run->Events("log")) EXPECT_NE(l["level"], "error") << l.dump();
}

// The trace without the lines of one kind of event.
std::string Without(const std::string& trace, const std::string& ev) {
    std::istringstream in(trace);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.find("\"ev\":\"" + ev + "\"") == std::string::npos) out += line + "\n";
    }
    return out;
}

TEST_F(AutoplayFirstArena, TheSameSeedAndFrameTimePlayTheSameGame) {
    ASSERT_EQ(again->exitCode, 0) << again->stderrText;
    std::string a = Bytes(first->path() / "trace.jsonl"), b = Bytes(second->path() / "trace.jsonl");
    ASSERT_GT(a.size(), 10000u);
    EXPECT_TRUE(a == b) << "the traces differ";
}

// The bot draws nothing from the game's generator, so its recorded finger alone plays the game
// again: the same trace but for the bot's own lines.
TEST_F(AutoplayFirstArena, ARecordingOfItReplaysToTheSameGame) {
    ASSERT_EQ(replayed->exitCode, 0) << replayed->stderrText;
    std::string a = Without(Bytes(first->path() / "trace.jsonl"), "autoplay");
    std::string b = Without(Bytes(third->path() / "trace.jsonl"), "autoplay");
    ASSERT_GT(a.size(), 10000u);
    EXPECT_TRUE(a == b) << "the replay went another way";
    EXPECT_GE(replayed->FindMsg("GameWin"), 0);
}

void SeedSave(const TempDir& dir, int level) {
    engine::Prefs& prefs = engine::Prefs::Instance();
    prefs.Open(dir.path());
    prefs.SetInt("LEVEL", level);
    prefs.SetInt("LogLevel", level);
    prefs.Close();
}

// Arena 11's three enemies close in on the fighter together: with this seed two are within
// reach about 6 s in, the bot draws a circle, and its whirl strikes them; the skill completes
// after the win's slow motion, past 8.5 s.
TEST(AutoplaySkills, ACrowdMakesTheBotDrawTheCircleWhoseWhirlHits) {
    TempDir dir;
    SeedSave(dir, 11);
    GameRun run = fftest::RunGame(Args(dir, "10"), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int start = run.FindMsg("GameStart");
    ASSERT_GE(start, 0);
    int cast = run.Find([](const json& l) { return l.value("ev", "") == "autoplay" && l.value("op", "") == "cast"; }, start);
    ASSERT_GT(cast, start) << "no cast";
    const json& c = run.trace[static_cast<size_t>(cast)];
    EXPECT_EQ(c["shape"], "Circle");
    EXPECT_GE(c["crowd"].get<int>(), 2);
    // The crowd was real: two fighting enemies within 3.5 units in the last probe before it.
    int probe = -1;
    for (int i = cast; i >= start && probe < 0; --i) {
        if (run.trace[static_cast<size_t>(i)].value("ev", "") == "probe") probe = i;
    }
    ASSERT_GE(probe, 0);
    const json& p = run.trace[static_cast<size_t>(probe)];
    int near = 0;
    for (const json& e : p["enemies"]) {
        if (e["state"] != "Die" && FlatDistance(p["fighter"]["body"], e["body"]) < 4.0f) ++near;
    }
    EXPECT_GE(near, 2) << p.dump();

    int recognised = run.Find([](const json& l) { return l.value("ev", "") == "recognized"; }, cast);
    ASSERT_GT(recognised, cast);
    EXPECT_EQ(run.trace[static_cast<size_t>(recognised)]["id"], "Circle") << "the bot's shape is read as drawn";
    int strike = run.Find([](const json& l) { return l.value("ev", "") == "skill"; }, recognised);
    ASSERT_GT(strike, recognised);
    EXPECT_EQ(run.trace[static_cast<size_t>(strike)]["effect"], "Fx_skill_3");
    int complete = run.FindMsg("SkillComplete", strike);
    ASSERT_GT(complete, strike);
    int hit = run.FindMsg("PlayerATK", strike);
    ASSERT_GT(hit, strike);
    EXPECT_LT(hit, complete) << "the whirl hit an enemy";
    EXPECT_EQ(run.trace[static_cast<size_t>(hit)]["args"][1], 12);
    EXPECT_GE(run.FindMsg("EnemyDeath", strike), 0);
}

struct LongRun {
    const char* what;
    int level;
    const char* ads;
};

void PrintTo(const LongRun& c, std::ostream* os) { *os << c.what; }

class AutoplayLongRun : public testing::TestWithParam<LongRun> {};

TEST_P(AutoplayLongRun, PlaysArenaAfterArenaWithoutFallingOff) {
    const LongRun& c = GetParam();
    TempDir dir;
    SeedSave(dir, c.level);
    GameRun run = fftest::RunGame(Args(dir, "50", c.ads), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (const json& p : run.Events("probe")) {
        const json& f = p.value("fighter", json());
        if (p["battle"] != "Game" || f.is_null()) continue;
        EXPECT_GT(f["body"][1].get<float>(), 0.3f) << c.what << ": the fighter fell at t = " << p["t"];
    }
    // Every battle's outcome is followed by the result window's button and the next battle,
    // unless the run ends first.
    const float end = run.trace.back()["t"].get<float>();
    int played = 0;
    for (int start = run.FindMsg("GameStart"); start >= 0; start = run.FindMsg("GameStart", start + 1)) {
        int won = run.FindMsg("GameWin", start), lost = run.FindMsg("GameLoss", start);
        int outcome = won < 0 ? lost : lost < 0 ? won : std::min(won, lost);
        if (outcome < 0) break;
        int restart = run.FindMsg("RestartGame", outcome), next = run.FindMsg("GameStart", outcome);
        if (run.trace[static_cast<size_t>(outcome)]["t"].get<float>() > end - 6) break;  // no time left to press
        ASSERT_GT(restart, outcome) << c.what << ": the result window was not pressed";
        ASSERT_GT(next, restart) << c.what << ": no battle after the result window";
        ++played;
    }
    EXPECT_GE(played, 2) << c.what << ": at least two arenas played to the end";
    EXPECT_GT(SavedInt(dir, "LEVEL"), c.level) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Arenas, AutoplayLongRun,
                         testing::Values(LongRun{"the first arenas, advertisements to close", 1, "simulated"},
                                         LongRun{"a bridge between two floors", 11, "instant"},
                                         LongRun{"a cross of two floors", 23, "instant"}),
                         [](const testing::TestParamInfo<LongRun>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
