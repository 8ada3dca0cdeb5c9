/*
 * Checks the sound manager and the settings in front of it against a mixer that plays to no
 * device, so results are read from voice counts, source state and captured log lines. The fixture
 * writes two short clips into temporary content, and game time is stepped by hand through Advance.
 * Requests go either straight to SoundMgr, whose first Instance call creates its scene object, or
 * through SettingsMgr, which consults its switches before passing on the sound's name as the
 * clip's name.
 */
#include <gtest/gtest.h>

#include "engine/assets/temp_content.h"
#include "engine/audio/audio.h"
#include "engine/audio/haptics.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/data/local_save.h"
#include "game/data/settings_mgr.h"
#include "game/data/sound_mgr.h"

namespace game {
namespace {

using engine::LogLevel;
using testing_content::LogCapture;
using testing_content::MakeWav;
using testing_content::TempContent;

class SoundMgrTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Audio::StartManual();  // voices are kept and counted, nothing is heard
        // The sample vector counts both channels: 88200 samples in stereo make one second at 44100
        // Hz. The same number in mono below makes the two seconds that the music test expects.
        content.WriteBytes("Sound/hit.wav", MakeWav(44100, 2, std::vector<int16_t>(44100 * 2, 1000)));
        content.WriteBytes("Sound/bgm.wav", MakeWav(44100, 1, std::vector<int16_t>(88200, 1000)));
    }
    static void Advance(float seconds) { engine::Time::BeginFrame(seconds); }
    static size_t Voices() { return engine::Audio::mixer()->VoiceCount(); }

    TempContent content;
    LogCapture log;
};

TEST_F(SoundMgrTest, InstanceMakesItsObjectAndStartMakesBothSources) {
    SoundMgr* mgr = SoundMgr::Instance();
    EXPECT_EQ(mgr->gameObject().name(), "SoundMgr");
    EXPECT_FLOAT_EQ(mgr->playCD, 0.1f);
    // The other tests play straight after Instance without running an update, so a request must
    // also work before Start has run.
    engine::Scene::Current().RunUpdate();  // Start
    engine::Transform* music = mgr->transform().Find("musicBg");
    engine::Transform* sound = mgr->transform().Find("soundGo");
    ASSERT_TRUE(music && sound);
    EXPECT_EQ(mgr->bgSource.get(), music->gameObject().GetComponent<engine::AudioSource>());
    EXPECT_EQ(mgr->soundSource.get(), sound->gameObject().GetComponent<engine::AudioSource>());
    EXPECT_TRUE(mgr->bgSource->loop);
    EXPECT_EQ(music->GetSiblingIndex(), 0);
}

TEST_F(SoundMgrTest, TheRepeatGuardCountsFromTheLastPlayedRequest) {
    SoundMgr* mgr = SoundMgr::Instance();
    mgr->PlaySound("hit");
    EXPECT_EQ(Voices(), 1u);
    Advance(0.05f);
    mgr->PlaySound("hit");
    EXPECT_EQ(Voices(), 1u) << "0.05 s later: skipped";
    EXPECT_FLOAT_EQ(mgr->playRecord["hit"], 0.0f) << "a skipped request leaves the record alone";
    // The clock now stands at 0.11 s. Had the skipped request at 0.05 s been recorded, only 0.06 s
    // would have passed, less than playCD's 0.1, and this one would be skipped too.
    Advance(0.06f);
    mgr->PlaySound("hit");
    EXPECT_EQ(Voices(), 2u) << "0.11 s after the played one, although 0.06 s after the skipped one";
    EXPECT_EQ(mgr->soundSource->voiceCount(), 2u) << "one-shots overlap";
}

TEST_F(SoundMgrTest, AMissingClipIsLoggedAndPlaysNothing) {
    SoundMgr* mgr = SoundMgr::Instance();
    mgr->PlaySound("nope");
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_Music from Sound/nope"));
    EXPECT_EQ(Voices(), 0u);
    mgr->PlayMusic("nope");
    EXPECT_EQ(mgr->GetMusicLength(), 0.0f);
}

TEST_F(SoundMgrTest, MusicLoopsFromTheStartAndVolumesCanBeClosed) {
    SoundMgr* mgr = SoundMgr::Instance();
    mgr->PlayMusic("bgm");
    EXPECT_NEAR(mgr->GetMusicLength(), 2.0f, 0.01f);
    EXPECT_TRUE(mgr->bgSource->isPlaying());
    // Three seconds in stereo. Mixing is what moves a voice forward here, so this carries the
    // two-second clip past its end, where a voice that does not loop would finish.
    std::vector<float> out(44100 * 3 * 2);
    engine::Audio::mixer()->Mix(out.data(), 44100 * 3);
    EXPECT_TRUE(mgr->bgSource->isPlaying()) << "still going after 3 s of a 2 s clip";
    mgr->PlayMusic("bgm");
    EXPECT_EQ(mgr->bgSource->voiceCount(), 1u) << "a new music replaces the old";
    // The second argument closes the channel and wins over the volume given: 0.7 becomes 0 until a
    // call passes false.
    mgr->SetMusicVol(0.7f, true);
    EXPECT_FLOAT_EQ(mgr->bgSource->volume(), 0);
    mgr->SetMusicVol(0.7f, false);
    EXPECT_FLOAT_EQ(mgr->bgSource->volume(), 0.7f);
    mgr->SetSoundVo(0.3f, false);
    EXPECT_FLOAT_EQ(mgr->soundSource->volume(), 0.3f);
}

TEST_F(SoundMgrTest, ASecondSoundMgrDestroysItself) {
    SoundMgr* first = SoundMgr::Instance();
    engine::GameObject* other = engine::Scene::Current().CreateObject("Other");
    other->AddComponent<SoundMgr>();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "has instance destory SoundMgr"));
    // The newcomer must remove itself without taking over or clearing the shared instance, or
    // later requests would lose the first one's sources and play records.
    EXPECT_EQ(SoundMgr::Instance(), first);
}

TEST_F(SoundMgrTest, SettingsGateSoundAndVibrationAndDefaultToOn) {
    SettingsMgr& settings = SettingsMgr::Instance();
    EXPECT_TRUE(settings.OpenMusic());
    EXPECT_TRUE(settings.OpenVirate());
    settings.SetOpenMusic(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0) << "booleans are stored as 0 and 1";
    settings.PlaySound(SoundType::Tap);
    EXPECT_EQ(engine::Scene::Current().Find("SoundMgr"), nullptr) << "off: nothing is asked of the sound manager";
    settings.SetOpenMusic(true);
    // The temporary content has no clip of this name, so the load error is the proof that the
    // request got through, and it shows the path asked for.
    settings.PlaySound(SoundType::Tap);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_Music from Sound/Tap")) << "the sound's name is its clip's";
    settings.PlaySound(SoundType{99}, true);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_Music from Sound/99")) << "a value without a name: its number";

    // The check is relative to this count, so requests made earlier do not matter. Of the two
    // calls below only the first, made with vibration on, may add to it.
    int before = engine::Haptics::RequestCount();
    settings.PlayVibrate();
    settings.SetOpenVirate(false);
    settings.PlayVibrate();
    EXPECT_EQ(engine::Haptics::RequestCount(), before + 1);
}

}  // namespace
}  // namespace game
