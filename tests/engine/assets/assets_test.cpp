/*
 * Exercises loading by resource path against a temporary content root: path normalising, the
 * choice of file by asset type, the cache, and the decoding of text, materials, PNG pictures and
 * WAV sound. A test writes files through TempContent, loads them through Assets, then looks at the
 * result and at the captured log. A missing resource gives an empty pointer and no error line,
 * while a refused path or a file that cannot be decoded gives an empty pointer and an error. The
 * root and the cache are shared state, so tests that rewrite a file clear the cache before loading
 * it again.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/material.h"
#include "engine/assets/sprite.h"
#include "engine/assets/temp_content.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"

namespace engine {
namespace {

using testing_content::LogCapture;
using testing_content::MakeWav;
using testing_content::TempContent;

// A path that normalises to nothing, such as "./", is refused just like the empty one, and ".." is
// refused even after a valid folder.
TEST(AssetPathTest, NormalisesAndRefusesPathsOutsideTheRoot) {
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    };
    const Case cases[] = {
        {"Prefab/Role/Player", "Prefab/Role/Player"}, {"Prefab//Role/./Player/", "Prefab/Role/Player"},
        {"Prefab\\Role\\Player", "Prefab/Role/Player"}, {"../secret", nullptr}, {"Prefab/../../x", nullptr},
        {"/etc/passwd", nullptr}, {"C:/x", nullptr}, {"", nullptr}, {"./", nullptr},
    };
    for (const Case& c : cases) {
        auto got = asset_path::Normalize(c.in);
        if (c.out) {
            ASSERT_TRUE(got) << c.in;
            EXPECT_EQ(*got, c.out);
        } else {
            EXPECT_FALSE(got) << c.in;
        }
    }
    // The dot belongs to the folder "b.c", not to the file "d", so there is no extension.
    EXPECT_EQ(asset_path::Extension("a/b.c/d"), "");
    EXPECT_EQ(asset_path::Extension("a/b.json"), ".json");
    EXPECT_EQ(asset_path::Stem("Atlas/Common/btn.png"), "btn");
}

class AssetsTest : public testing::Test {
protected:
    // Declared before the log so that the root is already switched when recording starts, and
    // recording stops before the root is put back.
    TempContent content;
    LogCapture log;
};

TEST_F(AssetsTest, LoadsByPathWithOrWithoutExtensionAndCaches) {
    // The hex escape ends at BF because "i" is not a hex digit; text starting with a to f would be
    // read as part of the escape.
    content.Write("refdata/sign.txt", "\xEF\xBB\xBFid\tname\n");
    auto a = Assets::Load<TextAsset>("refdata/sign");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "id\tname\n") << "the byte-order mark is dropped";
    EXPECT_EQ(a->name, "sign");
    EXPECT_EQ(a->path, "refdata/sign.txt");
    // Comparing shared pointers compares addresses, so this holds only if both spellings of the
    // path lead to one cache entry.
    EXPECT_EQ(Assets::Load<TextAsset>("refdata/sign.txt"), a) << "same file, same cached asset";
    Assets::ClearCache();
    // The test still holds the first asset, so its address cannot be reused and a different
    // pointer proves a fresh load.
    EXPECT_NE(Assets::Load<TextAsset>("refdata/sign"), a);
}

TEST_F(AssetsTest, AFileOfAnotherKindCountsAsMissing) {
    content.Write("Prefab/Thing.json", "{}");
    content.Write("Atlas/Ui/icon.txt", "not a picture");
    EXPECT_TRUE(Assets::Load<Template>("Prefab/Thing"));
    EXPECT_FALSE(Assets::Load<Sprite>("Prefab/Thing"));
    EXPECT_FALSE(Assets::Load<AudioClip>("Prefab/Thing"));
    EXPECT_FALSE(Assets::Load<TextAsset>("Prefab/Thing")) << "a template is not a text table";
    EXPECT_TRUE(Assets::Load<TextAsset>("Prefab/Thing.json")) << "but any file named in full reads as text";
    // A file with this stem exists, but .txt is not an extension that a Sprite is looked up by.
    EXPECT_FALSE(Assets::Load<Sprite>("Atlas/Ui/icon"));
    EXPECT_EQ(log.Errors(), 0) << "missing resources are for the caller to report";
}

TEST_F(AssetsTest, PathsOutsideTheRootAreRefusedWithAnError) {
    std::filesystem::create_directories(content.root() / "inner");
    content.Write("secret.txt", "x");
    // The file lies one level above the new root and does exist, so the empty results below come
    // from the refusal and not from a missing file.
    Assets::SetRoot(content.root() / "inner");
    EXPECT_FALSE(Assets::Load<TextAsset>("../secret"));
    EXPECT_FALSE(Assets::ReadBytes("../secret.txt"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Assets: refused resource path '../secret'"));
}

TEST_F(AssetsTest, MaterialsReadColourAndShaderAndMakePrivateInstances) {
    content.Write("Materials/char.json", R"({"color": [1, 0.5, 0], "shader": "transparent"})");
    content.Write("Materials/bad.json", R"({"color": [1, 0.5], "shader": "lit"})");
    content.Write("Materials/odd.json", R"({"shader": "glossy"})");
    auto m = Assets::Load<Material>("Materials/char");
    ASSERT_TRUE(m);
    // The file gives three numbers, and alpha becomes 1.
    EXPECT_EQ(m->color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->shader, ShaderKind::Transparent);
    EXPECT_FALSE(m->IsInstance());
    // Loaded materials are shared through the cache, so code that wants to change one takes its
    // own copy first.
    std::shared_ptr<Material> own = m->Instance();
    own->color = Color::Black();
    EXPECT_EQ(m->color, Color(1, 0.5f, 0, 1)) << "the shared one is untouched";
    EXPECT_TRUE(own->IsInstance());
    EXPECT_EQ(own->name, "char (Instance)");
    EXPECT_FALSE(Assets::Load<Material>("Materials/bad"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Materials/bad.json: color: expected [r, g, b]"));
    EXPECT_FALSE(Assets::Load<Material>("Materials/odd"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Materials/odd.json: shader: expected \"lit\", \"unlit\" or \"transparent\""));
}

TEST_F(AssetsTest, SpritesDecodePngAndRejectOtherBytes) {
    Image img(3, 2, Color::FromBytes(10, 20, 30, 255));
    // One pixel differs in both colour and alpha, so swapped axes or a lost alpha channel would
    // show up.
    img.SetPixel(2, 1, Color::FromBytes(255, 0, 0, 128));
    std::filesystem::create_directories(content.root() / "Atlas/Common");
    ASSERT_TRUE(WritePng((content.root() / "Atlas/Common/btn.png").string(), img));
    content.Write("Atlas/Common/broken.png", "PNG? no");
    auto s = Assets::Load<Sprite>("Atlas/Common/btn");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width(), 3);
    EXPECT_EQ(s->height(), 2);
    // Compared as 8-bit values, the precision the PNG stores, rather than as floats.
    EXPECT_EQ(s->image.Pixel(2, 1).ToRgba8(), Color::FromBytes(255, 0, 0, 128).ToRgba8());
    EXPECT_FALSE(Assets::Load<Sprite>("Atlas/Common/broken"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Atlas/Common/broken.png"));
}

TEST_F(AssetsTest, WavClipsBecomeStereoFloatAtTheMixerRate) {
    std::vector<int16_t> mono(11025, 16384);  // half a second at 22050 Hz, half scale
    content.WriteBytes("Sound/hit.wav", MakeWav(22050, 1, mono));
    content.Write("Sound/noise.wav", "RIFF but not really");
    auto clip = Assets::Load<AudioClip>("Sound/hit");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // More than 1000 frames means at least 2002 interleaved samples, which makes index 2001 below
    // a valid one.
    ASSERT_GT(clip->frames(), 1000u);
    // Index 2000 is the left channel of frame 1000, and 16384 / 32768 gives 0.5. The tolerance
    // leaves room for resampling.
    EXPECT_NEAR(clip->samples[2000], 0.5f, 0.02f);
    EXPECT_NEAR(clip->samples[2001], 0.5f, 0.02f) << "mono goes to both channels";
    EXPECT_FALSE(Assets::Load<AudioClip>("Sound/noise"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Sound/noise.wav: not a readable WAV file"));
}

TEST_F(AssetsTest, AWavShorterThanOneMixerFrameIsAClipOfNoLength) {
    struct Case {
        int rate;
        std::vector<int16_t> samples;
    };
    // No samples at all, and one sample at a rate so high it converts to less than a frame.
    for (const Case& c : {Case{22050, {}}, Case{44100, {}}, Case{2000000, {1000}}}) {
        content.WriteBytes("Sound/short.wav", MakeWav(c.rate, 1, c.samples));
        // The loop rewrites the same path, so without this the next Load would return the clip of
        // the previous case.
        Assets::ClearCache();
        auto clip = Assets::Load<AudioClip>("Sound/short");
        ASSERT_TRUE(clip) << c.rate;
        EXPECT_EQ(clip->frames(), 0u) << c.rate;
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(AssetsTest, ListsTheCachedResourcesOfOneKindInFileOrder) {
    content.Write("refdata/b.txt", "b");
    content.Write("refdata/a.txt", "a");
    // Loaded in the order b, a, so the expected {a, b} shows that the list follows the file path
    // and not the time of loading.
    auto b = Assets::Load<TextAsset>("refdata/b");
    auto a = Assets::Load<TextAsset>("refdata/a");
    EXPECT_EQ(Assets::Cached<TextAsset>(), (std::vector<std::shared_ptr<const TextAsset>>{a, b}));
    EXPECT_TRUE(Assets::Cached<Sprite>().empty()) << "another kind's cache is not listed";
    Assets::ClearCache();
    // The test's own pointers keep both assets alive here, so the list depends on the cache and
    // not on which assets still exist.
    EXPECT_TRUE(Assets::Cached<TextAsset>().empty());
}

TEST_F(AssetsTest, ListsFilesOfAFolderInNameOrder) {
    content.Write("Gestures/b.json", "{}");
    content.Write("Gestures/a.json", "{}");
    // Left out of the result by the extension filter.
    content.Write("Gestures/c.txt", "");
    EXPECT_EQ(Assets::ListFiles("Gestures", ".json"), (std::vector<std::string>{"Gestures/a.json", "Gestures/b.json"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(Assets::ListFiles("Nowhere", ".json").empty());
}

}  // namespace
}  // namespace engine
