// The committed sounds are what their generator makes today, every sound the game names has a
// clip the engine decodes, one-shots start and end in silence, and the music loops seamlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "game/data/local_asset_mgr.h"
#include "game/data/settings_mgr.h"
#include "tools/sound_synth.h"

namespace game {
namespace {

const std::filesystem::path kSound = std::filesystem::path(FF_SOURCE_DIR) / "content" / "Sound";

// A file that cannot be opened gives an empty vector just as an empty file does, because both
// iterators then compare equal at once. The caller's empty check therefore covers both cases.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// "MusicMenu" passes, and a name with "Music" further in does not.
bool IsMusic(const std::string& name) { return name.rfind("Music", 0) == 0; }

TEST(SoundContent, CommittedFilesMatchTheGenerator) {
    for (const tools::SoundFile& file : tools::SoundFiles()) {
        std::filesystem::path path = kSound / (file.name + ".wav");
        std::vector<uint8_t> committed = ReadBytes(path);
        ASSERT_FALSE(committed.empty()) << path << " is missing: run tools/make_sounds";
        EXPECT_TRUE(committed == tools::synth::Wav(file.make())) << file.name << " differs: run tools/make_sounds";
    }
}

TEST(SoundContent, EverySoundTheGameNamesIsGeneratedAndDecodes) {
    std::set<std::string> generated;
    for (const tools::SoundFile& file : tools::SoundFiles()) generated.insert(file.name);
    std::set<std::string> named;
    for (const auto& [type, name] : engine::EnumText<SoundType>::kValues) {
        named.insert(std::string(name));
        SCOPED_TRACE(std::string(name));
        auto clip = LocalAssetMgr::Instance().Load_Music(std::string(name));
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), IsMusic(std::string(name)) ? 20.0f : 2.5f);
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << "audible";
        EXPECT_LT(peak, 0.99f) << "not clipped";
    }
    // Equality of the two sets works both ways: a SoundType without a generated file fails, and so
    // does a generated file that no SoundType names.
    EXPECT_EQ(named, generated);
}

// A one-shot that starts or stops on a step clicks.
TEST(SoundContent, OneShotsStartAndEndInSilence) {
    for (const tools::SoundFile& file : tools::SoundFiles()) {
        if (IsMusic(file.name)) continue;
        SCOPED_TRACE(file.name);
        tools::synth::Buffer b = file.make();
        // The assertion ends the test before front() and back() are called on an empty buffer,
        // which would be undefined.
        ASSERT_GT(b.size(), 2u);
        EXPECT_LT(std::abs(b.front()), 0.01);
        EXPECT_LT(std::abs(b.back()), 0.002);
    }
}

// Played on a looping source through the mixer, the seam is no louder a step than the music's
// own steps, and the second pass repeats the first.
TEST(SoundContent, MusicLoopsThroughTheMixerWithoutAClick) {
    engine::Audio::StartManual();
    for (std::string name : {"MusicMenu", "MusicBattle"}) {
        SCOPED_TRACE(name);
        auto clip = LocalAssetMgr::Instance().Load_Music(name);
        ASSERT_TRUE(clip);
        engine::GameObject* go = engine::Scene::Current().CreateObject("music " + name);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->Play();
        size_t frames = clip->frames();
        // One pass and a quarter, so the output holds the seam and the start of the second pass. A
        // clip of 40000 frames is mixed for 50000.
        size_t total = frames + frames / 4;
        // Two floats a frame, left and right interleaved, so out[2 * i] below is the first channel
        // of frame i. The indexing holds only while one clip frame gives one output frame.
        std::vector<float> out(total * 2);
        engine::Audio::mixer()->Mix(out.data(), total);
        // The mixer is shared by both rounds, so a looping source left playing would be heard in
        // the next music's mix.
        source->Stop();

        double sum = 0;
        float largest = 0;
        for (size_t i = 1; i < frames; ++i) {
            float step = std::abs(out[2 * i] - out[2 * (i - 1)]);
            sum += static_cast<double>(step) * step;
            largest = std::max(largest, step);
        }
        float rmsStep = static_cast<float>(std::sqrt(sum / static_cast<double>(frames - 1)));
        // The seam is the step from the last frame of the first pass, frames - 1, to the first
        // frame of the second, frames.
        float seam = std::abs(out[2 * frames] - out[2 * (frames - 1)]);
        EXPECT_LT(seam, 4 * rmsStep) << "seam step " << seam << ", typical " << rmsStep << ", largest " << largest;
        // The stride of 997 checks a sparse sample: a quarter of 10000 frames is compared at 11
        // places, from 0 to 9970.
        for (size_t i = 0; i < frames / 4; i += 997) {
            ASSERT_FLOAT_EQ(out[2 * (frames + i)], out[2 * i]) << "frame " << i << " of the second pass";
        }
    }
}

}  // namespace
}  // namespace game
