#include "engine/core/singletons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

// A running world in the order the game makes it: the scene first, the audio output after.
void BuildPlayingWorld() {
    GameObject* speaker = Scene::Current().CreateObject("speaker");
    speaker->AddComponent<BoxCollider>();
    speaker->AddComponent<Rigidbody>();
    auto* source = speaker->AddComponent<AudioSource>();
    Audio::StartManual();
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(4096 * AudioClip::kChannels, 0.1f);
    source->clip = clip;
    source->loop = true;
    source->Play();
    Tweens::Move(speaker->transform(), Vec3(1, 0, 0), 5.0f);
    Scene::Current().RunUpdate();
}

// Libraries call exit() in mid-run (Xlib does when the display goes away): the world must not
// be torn down by static destruction in whatever order its parts were first made.
TEST(SingletonsDeathTest, AnExitInMidRunLeavesTheWorldAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(20);  // a teardown that locks a freed mutex hangs instead of crashing
            BuildPlayingWorld();
            ASSERT_EQ(Audio::mixer()->VoiceCount(), 1u);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST(SingletonsTest, ResetAllTearsThePlayingWorldDownAndANewOneStartsEmpty) {
    BuildPlayingWorld();
    Singletons::ResetAll();
    EXPECT_EQ(Audio::mixer(), nullptr);
    EXPECT_EQ(Scene::Current().Find("speaker"), nullptr);
    BuildPlayingWorld();
    EXPECT_EQ(Audio::mixer()->VoiceCount(), 1u);
}

}  // namespace
}  // namespace engine
