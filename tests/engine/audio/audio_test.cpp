/*
 * Checks how voices are summed, scaled, clamped, looped and dropped, and how audio sources and
 * haptics behave on top of that. The mixer tests own a Mixer and pull frames by hand, so constant
 * clips make each expected sample easy to work out. The source tests go through the shared Audio
 * output, started in manual mode before each test, and read the same mixer the sources play into.
 * The last tests start Audio headless, where calls leave one log line and no sound.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/temp_content.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/haptics.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using testing_content::LogCapture;

// frames stereo frames of a constant value.
std::shared_ptr<const AudioClip> Constant(float value, size_t frames) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(frames * AudioClip::kChannels, value);
    return clip;
}

std::vector<float> Pull(Mixer& m, size_t frames) {
    // No test expects -9, so a sample that Mix leaves unwritten shows up as a failure.
    std::vector<float> out(frames * AudioClip::kChannels, -9.0f);
    m.Mix(out.data(), frames);
    return out;
}

TEST(MixerTest, SumsVoicesScalesByVolumeAndDropsEndedOnes) {
    Mixer m;
    auto a = m.Play(Constant(0.25f, 4), 1, 1.0f, false);
    m.Play(Constant(0.5f, 2), 2, 1.0f, false);
    // Set after Play, so it has to reach a voice that is already playing: 0.5 * 0.5 = 0.25 from
    // owner 2.
    m.SetOwnerVolume(2, 0.5f);
    auto out = Pull(m, 3);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(out[3], 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(out[4], 0.25f) << "the short clip has ended";
    EXPECT_EQ(m.VoiceCount(), 1u);
    EXPECT_TRUE(m.IsPlaying(a));
    // One of the first clip's four frames is left: out[0] still sounds, and out[2], the next
    // frame, is past its end.
    out = Pull(m, 3);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[2], 0.0f) << "silence after the end, not stale samples";
    EXPECT_FALSE(m.IsPlaying(a));
}

TEST(MixerTest, LoopsWrapAndTheSumIsClamped) {
    Mixer m;
    auto clip = std::make_shared<AudioClip>();
    clip->samples = {0.1f, 0.1f, 0.2f, 0.2f};
    m.Play(clip, 1, 1.0f, true);
    auto out = Pull(m, 5);
    // Samples are interleaved in pairs, so frame 4 starts at index 8; in a two-frame clip it wraps
    // to frame 0.
    EXPECT_FLOAT_EQ(out[8], 0.1f) << "frame 4 is frame 0 again";
    m.Play(Constant(0.9f, 10), 2, 1.0f, false);
    m.Play(Constant(0.9f, 10), 3, 1.0f, false);
    // Five frames in, the loop stands at its second frame: 0.2 + 0.9 + 0.9 = 2.0, clamped to 1.
    out = Pull(m, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    m.StopOwner(1);
    EXPECT_EQ(m.VoiceCount(1), 0u);
    EXPECT_EQ(m.VoiceCount(), 2u);
}

class AudioSourceTest : public testing::Test {
protected:
    void SetUp() override { Audio::StartManual(); }
    AudioSource* Source() { return scene.CreateObject("speaker")->AddComponent<AudioSource>(); }
    LogCapture log;
    Scene scene;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayRestartsTheMainClip) {
    AudioSource* s = Source();
    s->PlayOneShot(Constant(0.1f, 100));
    s->PlayOneShot(Constant(0.2f, 100));
    EXPECT_EQ(s->voiceCount(), 2u);
    s->clip = Constant(0.3f, 100);
    s->Play();
    s->Play();
    EXPECT_EQ(s->voiceCount(), 3u) << "a second Play replaces the first, one-shots stay";
    s->SetVolume(0.5f);
    auto out = Pull(*Audio::mixer(), 1);
    EXPECT_NEAR(out[0], (0.1f + 0.2f + 0.3f) * 0.5f, 1e-5);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceSilencesIt) {
    AudioSource* s = Source();
    s->clip = Constant(0.3f, 100);
    s->loop = true;
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_EQ(Audio::mixer()->VoiceCount(), 0u);
    s->gameObject().SetActive(true);
    s->PlayOneShot(Constant(0.1f, 100));
    // s dangles after this call, so the check asks the mixer and not the source.
    scene.DestroyImmediate(&s->gameObject());
    EXPECT_EQ(Audio::mixer()->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    GameObject* go = scene.CreateObject("auto");
    // Inactive while the clip and flag are set; otherwise the source would be enabled before it
    // had anything to play.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Constant(0.3f, 100);
    s->playOnAwake = true;
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioOffTest, WithoutOutputSourcesAreSilentInertAndSayItOnce) {
    LogCapture log;
    Scene scene;
    EXPECT_FALSE(Audio::Start(true));
    EXPECT_EQ(Audio::Output(), AudioOutput::Off);
    EXPECT_FALSE(Audio::mixer());
    auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = Constant(0.3f, 10);
    s->Play();
    s->PlayOneShot(s->clip);
    s->SetVolume(0.2f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Info, "audio: "), 1);
    EXPECT_TRUE(log.Has(LogLevel::Info, "audio: headless run, no output device opened; sounds are silent"));
}

TEST(HapticsTest, HeadlessRunsCountPulsesButVibrateNothing) {
    LogCapture log;
    Audio::Start(true);
    Haptics::Vibrate();
    Haptics::Vibrate();
    EXPECT_EQ(Haptics::RequestCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Info, "haptics: "), 1);
}

}  // namespace
}  // namespace engine
