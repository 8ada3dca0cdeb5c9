// The sound cues: which sound each event plays, the variants and the one-impact-a-frame rule,
// the whoosh's speed, the music of each game state, and the music switch that silences all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/screen.h"
#include "game/core/send.h"
#include "game/data/local_asset_mgr.h"
#include "game/data/settings_mgr.h"
#include "game/data/sound_cue_mgr.h"
#include "game/data/sound_mgr.h"
#include "game/data/bullet_type.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

// Tests judge sounds by the trace rather than by audio: SetUp opens a trace file named after the
// running test, the cues write their events to it, and Heard reads them back.
class SoundCueTest : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/') c = '_';  // parameterised names hold a slash
        }
        file = fs::temp_directory_path() / ("ff-cue-" + name + ".jsonl");
        ASSERT_TRUE(engine::Trace::Open(file.string()));
        // For the bus cases this is the only call made on the cue manager; after it they send
        // messages and nothing else.
        SoundCueMgr::Instance().Init();
    }
    void TearDown() override {
        // The trace is closed before its file is removed, since some platforms refuse to delete an
        // open file.
        engine::Trace::Close();
        fs::remove(file);
    }

    // The "sound" names traced so far, with "vibrate" for each pulse, in order.
    Names Heard() const {
        // Each call reads the file from its beginning, so the list grows over a test, and a later
        // expectation must repeat the names of the earlier ones. The trace is still open here, so
        // its lines must have reached the file by the time of the call.
        Names out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            // The object is not const, so a line without "ev" yields null and compares unequal
            // instead of failing. A line that is not valid JSON makes parse throw and fails the
            // test.
            if (j["ev"] == "sound") out.push_back(j["name"]);
            if (j["ev"] == "vibrate") out.push_back("vibrate");
        }
        return out;
    }
    static void NextFrame(float seconds = 1.0f / 60) { engine::Time::BeginFrame(seconds); }

    fs::path file;
};

// One message and the trace it should leave. An empty heard list means silence, and name becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct BusCase {
    const char* name;
    SendType type;
    Args args;
    Names heard;
};

class SoundCueBusCases : public SoundCueTest, public testing::WithParamInterface<BusCase> {};

TEST_P(SoundCueBusCases, AMessageOnTheBusPlaysItsSound) {
    const BusCase& c = GetParam();
    Send::SendMsg(c.type, c.args);
    EXPECT_EQ(Heard(), c.heard);
}

// For shots the first argument picks the sound. Further arguments do no harm, as with the trap's
// {Cannon, 0, 5}, while a string in that place or an empty list must be silent and not throw.
INSTANTIATE_TEST_SUITE_P(
    Events, SoundCueBusCases,
    testing::Values(BusCase{"PlayerPunchLands", SendType::PlayerATK, {std::string("Hips"), 10}, {"Punch_1", "vibrate"}},
                    BusCase{"FighterIsHit", SendType::EnemyATK, {7}, {"Punch_1", "vibrate"}},
                    BusCase{"TrapHitsAnEnemyWithoutVibrating", SendType::PlayerTrapATK, {}, {"WeaponHit_1"}},
                    BusCase{"EnemyDies", SendType::EnemyDeath, {}, {"KnockOut"}},
                    BusCase{"FighterDies", SendType::PlayerDeath, {}, {"KnockOut"}},
                    BusCase{"Win", SendType::GameWin, {}, {"Win"}},
                    BusCase{"Loss", SendType::GameLoss, {}, {"Loss"}},
                    BusCase{"EnemyGun", SendType::TryCreateBullet, {BulletType::Gun}, {"Gunshot"}},
                    BusCase{"EnemyCrossbow", SendType::TryCreateBullet, {BulletType::Arrow}, {"Arrow"}},
                    BusCase{"PlayerCannon", SendType::TryCreatePlayerBullet, {BulletType::Cannon}, {"Cannon"}},
                    BusCase{"TrapCannon", SendType::CreateTrapCannonBullet, {BulletType::Cannon, 0, 5}, {"Cannon"}},
                    BusCase{"ShotOfAnotherShapeIsSilent", SendType::TryCreateBullet, {std::string("Gun")}, {}},
                    BusCase{"ShotWithoutArgumentsIsSilent", SendType::TryCreateBullet, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both messages are sent in five frames of each battle, yet each sound is heard once. The frames
// are 0.2 s apart, so the repeat guard cannot be what holds the others back; entering Battle again
// is what lets both sounds play a second time.
TEST_F(SoundCueTest, AFallenFightersRepeatedDeathIsHeardOnceABattle) {
    SoundCueMgr& cues = SoundCueMgr::Instance();
    for (int battle = 0; battle < 2; ++battle) {
        cues.OnGameState(GameState::Battle);
        for (int frame = 0; frame < 5; ++frame) {
            Send::SendMsg(SendType::PlayerDeath);
            Send::SendMsg(SendType::GameLoss);
            NextFrame(0.2f);  // past the repeat guard
        }
    }
    EXPECT_EQ(Heard(), (Names{"MusicBattle", "KnockOut", "Loss", "MusicBattle", "KnockOut", "Loss"}));
}

TEST_F(SoundCueTest, HitsTakeTurnsAndOneImpactIsHeardOnceAFrame) {
    SoundCueMgr& cues = SoundCueMgr::Instance();
    // Four rounds over three punch variants show the wrap: Punch_1, Punch_2, Punch_3, then Punch_1
    // again.
    for (int i = 0; i < 4; ++i) {
        Send::SendMsg(SendType::EnemyATK, {3});
        Send::SendMsg(SendType::EnemyATK, {3});  // a second hit in the same frame adds nothing
        NextFrame(0.2f);                       // past the repeat guard
    }
    // A weapon's own cue before its post: the post's punch is not heard over it.
    cues.WeaponHit();
    Send::SendMsg(SendType::EnemyATK, {3});
    NextFrame(0.2f);
    // Weapon hits take turns on a count of their own: after four punches the first is still
    // WeaponHit_1, and this one is WeaponHit_2. It is sent without a message, so its vibration
    // comes from the cue itself.
    cues.WeaponHit();
    EXPECT_EQ(Heard(), (Names{"Punch_1", "vibrate", "Punch_2", "vibrate", "Punch_3", "vibrate", "Punch_1", "vibrate",
                              "WeaponHit_1", "vibrate", "WeaponHit_2", "vibrate"}));
}

struct WhooshCase {
    const char* name;
    float pixels;  // drawn in 1/60 s on a 1000-pixel-high screen
    const char* heard;
};

class SoundCueWhooshCases : public SoundCueTest, public testing::WithParamInterface<WhooshCase> {};

TEST_P(SoundCueWhooshCases, TheWhooshFollowsTheStrokesSpeed) {
    engine::Screen::SetSize(562, 1000);
    NextFrame();
    const WhooshCase& c = GetParam();
    SoundCueMgr::Instance().Fling(c.pixels, 1.0f / 60);
    EXPECT_EQ(Heard(), (Names{c.heard}));
}

// These speeds fix the limits only loosely: the step to Whoosh_2 lies between 0.96 and 1.8 heights
// a second, and the step to Whoosh_3 between 1.8 and 4.8.
INSTANTIATE_TEST_SUITE_P(Speeds, SoundCueWhooshCases,
                         testing::Values(WhooshCase{"Slow", 16, "Whoosh_1"},         // 0.96 heights a second
                                         WhooshCase{"Brisk", 30, "Whoosh_2"},        // 1.8
                                         WhooshCase{"Flick", 80, "Whoosh_3"}),       // 4.8
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundCueTest, AStrokeFlingingEveryFrameWhooshesEveryFewFrames) {
    engine::Screen::SetSize(562, 1000);
    SoundCueMgr& cues = SoundCueMgr::Instance();
    // The sounds fall on frames 0, 11 and 22, so eleven frames, about 0.183 s, lie between them.
    // Frame 22 is already in the slow half, hence Whoosh_1, and the next would fall on frame 33,
    // after the loop has ended.
    for (int frame = 0; frame < 30; ++frame) {  // half a second: a fast stroke, then a slow one
        NextFrame();
        if (frame < 15) cues.Fling(80, 1.0f / 60);
        else cues.Fling(20, 1.0f / 30);  // two samples drew 20 pixels
    }
    // At 1/60, 0.2 and 0.383 s of real time.
    EXPECT_EQ(Heard(), (Names{"Whoosh_3", "Whoosh_3", "Whoosh_1"}));
}

TEST_F(SoundCueTest, EachGameStateHasItsMusicAndTheSwitchSilencesEverything) {
    SoundCueMgr& cues = SoundCueMgr::Instance();
    SettingsMgr& settings = SettingsMgr::Instance();
    cues.OnGameState(GameState::Main);
    EXPECT_TRUE(SoundMgr::Instance()->bgSource->clip);
    EXPECT_EQ(SoundMgr::Instance()->bgSource->clip->name, "MusicMenu");
    cues.OnGameState(GameState::Battle);
    EXPECT_EQ(SoundMgr::Instance()->bgSource->clip->name, "MusicBattle");
    EXPECT_EQ(Heard(), (Names{"MusicMenu", "MusicBattle"}));

    settings.SetOpenMusic(false);
    cues.OnMusicSwitch();
    // Half a second takes every sound past the repeat guard, so the silence that follows can come
    // only from the switch.
    NextFrame(0.5f);
    cues.Tap();
    cues.Fling(100, 1.0f / 60);
    cues.SkillCircle();
    cues.PickUp();
    Send::SendMsg(SendType::PlayerATK, {std::string("Hips"), 10});
    Send::SendMsg(SendType::GameWin);
    // The new state is taken in although nothing plays. That is why switching the music on again
    // below starts MusicMenu and not the battle's music.
    cues.OnGameState(GameState::Main);
    EXPECT_EQ(Heard(), (Names{"MusicMenu", "MusicBattle", "vibrate"})) << "off: no sound, vibration still on";

    settings.SetOpenMusic(true);
    cues.OnMusicSwitch();
    cues.OnGameState(GameState::GameOver);
    EXPECT_EQ(Heard(), (Names{"MusicMenu", "MusicBattle", "vibrate", "MusicMenu"}))
        << "on again: the current state's music comes back; after a battle none starts";
}

TEST_F(SoundCueTest, NamedCuesPlayTheirSounds) {
    SoundCueMgr& cues = SoundCueMgr::Instance();
    cues.Tap();
    cues.KnockOut();
    cues.WeaponBreak();
    cues.PickUp();
    cues.TrapHammer();
    cues.TrapSpikes();
    cues.SkillCircle();
    cues.SkillTriangle();
    cues.SkillTriangleDown();
    // A shot of type None is silent: twelve cues are called here and eleven names are expected.
    cues.Shot(BulletType::None);
    cues.Win();
    cues.Loss();
    EXPECT_EQ(Heard(), (Names{"Tap", "KnockOut", "WeaponBreak", "PickUp", "TrapHammer", "TrapSpikes", "SkillCircle",
                              "SkillTriangle", "SkillTriangleDown", "Win", "Loss"}));
}

// Every clip a cue can play is decoded before the first battle: playing any of them afterwards
// finds it in the cache and loads nothing more, and preloading traces nothing.
TEST_F(SoundCueTest, PreloadingDecodesEveryCuesClipSilently) {
    // The cache outlives a single test, so it is emptied first; otherwise clips decoded earlier
    // would count towards the total below.
    engine::Assets::ClearCache();
    SoundCueMgr::Instance().PreloadClips();
    size_t cached = engine::Assets::CachedCount();
    // One cache entry for each sound type, so a type left out of the preload shows here as a lower
    // count.
    EXPECT_EQ(cached, engine::EnumText<SoundType>::kValues.size());
    for (const auto& [type, name] : engine::EnumText<SoundType>::kValues) {
        EXPECT_TRUE(LocalAssetMgr::Instance().Load_Music(std::string(name))) << name;
    }
    EXPECT_EQ(engine::Assets::CachedCount(), cached) << "a clip was decoded at its first play";
    EXPECT_EQ(Heard(), Names{});
}

}  // namespace
}  // namespace game
