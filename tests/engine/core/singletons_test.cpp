#include "engine/core/singletons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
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

// Module state a world leaves behind in the process, and what reading it shows: after a reset
// the next world reads what the first one read after the last reset, whatever came between.
TEST(SingletonsTest, ResetAllStartsTheModuleStateOver) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<std::string()> read;
    };
    const Case cases[] = {
        {"the random stream", [] { Random::Seed(99); },
         [] { return std::to_string(Random::Range(0, 1 << 30)) + " " + std::to_string(Random::Value()); }},
        {"the layer table",
         [] {
             Layers::LoadFromText(R"({"layers": {"8": "Ground"}, "tags": ["Boss"],
                                      "ignoreCollisions": [["Default", "Ground"]]})",
                                  "test");
         },
         [] {
             return Layers::LayerToName(8) + " " + std::to_string(Layers::IsTag("Boss")) + " " +
                    std::to_string(Layers::CollisionMask(0));
         }},
        {"the held mouse button",
         [] {
             InputFrame frame;
             frame.pointers.push_back({PointerPhase::Down, kMousePointerId, {10, 10}});
             Input::Feed(frame);
         },
         [] { return std::to_string(Input::GetAxis("Fire1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Singletons::ResetAll();
        const std::string fresh = c.read();
        c.change();
        ASSERT_NE(c.read(), fresh) << "the change shows";
        Singletons::ResetAll();
        EXPECT_EQ(c.read(), fresh);
    }
}

}  // namespace
}  // namespace engine
