/*
 * Exercises LocalAssetMgr against a temporary content folder and a captured log. Each loader turns
 * a short name into a path under its own folder, such as Load_UI("MainWindow") into
 * ui/Win_MainWindow, and returns either a resource or something false plus one error line. The
 * tests write files under content.root(), call the loader, then check the result together with the
 * log. Scene loading and the reference table callback are checked by their effects, since they
 * hand nothing back to the caller here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/temp_content.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "game/data/local_asset_mgr.h"

namespace game {
namespace {

using engine::LogLevel;
using testing_content::LogCapture;
using testing_content::MakeWav;
using testing_content::TempContent;

class LocalAssetMgrTest : public testing::Test {
protected:
    TempContent content;
    LogCapture log;
    LocalAssetMgr& assets = LocalAssetMgr::Instance();
};

TEST_F(LocalAssetMgrTest, EachLoaderLogsItsOwnMessageWhenMissing) {
    // The loaders return different types, so each is wrapped in a lambda that reduces its result
    // to a bool; one loop can then check them all.
    struct Case {
        std::function<bool()> load;  // true when something was returned
        const char* message;
    };
    const std::vector<Case> cases = {
        {[&] { return !!assets.Load_Prefab("Role/Ghost"); }, "Failed Load_UIPrefab from Prefab/Role/Ghost"},
        {[&] { return !!assets.Load_UI("MainWindow"); }, "Failed UIPrb_Local from ui/Win_MainWindow"},
        {[&] { return !!assets.Load_UIPrefab("WindowMask"); }, "Failed Load_UIPrefab from ui/Prefab/WindowMask"},
        {[&] { return !!assets.Load_UISprite("Common", "btn"); }, "Load_UISprite: sprite = Atlas/Common/btn, failed!"},
        {[&] { return !!assets.Load_Material("char"); }, "Failed Load_Material from Materials/"},
        {[&] { return !!assets.Load_Music("hit"); }, "Failed Load_Music from Sound/hit"},
        {[&] { return !!assets.Load_Avatar("face"); }, "Failed Load_UIPrefab from Atlas/Avatar/face"},
        {[&] { return !!assets.Load_Anim("idle"); }, "Failed Load_Anim from Atlas/Anim/idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The capture is shared by the whole loop. Without this clear, the error count below would
        // grow with each case instead of being 1.
        log.lines.clear();
        EXPECT_FALSE(c.load());
        // The whole text must match. Three loaders begin their message with "Failed Load_UIPrefab
        // from", so the path is what tells them apart.
        EXPECT_TRUE(log.HasExact(LogLevel::Error, c.message));
        EXPECT_EQ(log.Errors(), 1);
    }
}

TEST_F(LocalAssetMgrTest, LoadersFindTheirResourcesByTheFolderConvention) {
    content.Write("Prefab/Role/Player.json", "{}");
    content.Write("ui/Win_MainWindow.json", "{}");
    content.Write("ui/Prefab/WindowClose.json", "{}");
    content.Write("Materials/char.json", R"({"shader": "lit"})");
    // A hundred silent samples are enough, because the test asks whether the file is found and
    // decoded, not how it sounds.
    content.WriteBytes("Sound/hit.wav", MakeWav(44100, 1, std::vector<int16_t>(100, 0)));
    content.Write("Atlas/Anim/idle.json", "{}");
    // WritePng gets a plain file path, so the folder is made first.
    std::filesystem::create_directories(content.root() / "Atlas/Common");
    ASSERT_TRUE(engine::WritePng((content.root() / "Atlas/Common/btn.png").string(), engine::Image(2, 2)));
    EXPECT_TRUE(assets.Load_Prefab("Role/Player"));
    EXPECT_TRUE(assets.Load_UI("MainWindow"));
    EXPECT_TRUE(assets.Load_UIPrefab("WindowClose"));
    EXPECT_TRUE(assets.Load_Material("char"));
    EXPECT_TRUE(assets.Load_Music("hit"));
    EXPECT_TRUE(assets.Load_Anim("idle"));
    EXPECT_TRUE(assets.Load_UISprite("Common", "btn"));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LocalAssetMgrTest, AResourceOfAnotherKindCountsAsMissing) {
    // The path Prefab/Env/Line does exist, but as an image. Load_Prefab has to reject it by kind
    // and log the same message as for an absent file.
    std::filesystem::create_directories(content.root() / "Prefab/Env");
    ASSERT_TRUE(engine::WritePng((content.root() / "Prefab/Env/Line.png").string(), engine::Image(1, 1)));
    EXPECT_FALSE(assets.Load_Prefab("Env/Line"));
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Env/Line"));
}

TEST_F(LocalAssetMgrTest, RefDataCallsBackAtOnceWithTheTableOrWithNothing) {
    content.Write("refdata/sign.txt", "id\tgold\n1\t100\n");
    int calls = 0;
    std::string text;
    assets.Load_RefData("sign", [&](const engine::TextAsset* asset) {
        ++calls;
        text = asset ? asset->text : "(none)";
    });
    // The count is read straight after the call with no frame run in between, so a deferred
    // callback would leave it at 0.
    EXPECT_EQ(calls, 1) << "synchronous";
    EXPECT_EQ(text, "id\tgold\n1\t100\n");

    calls = 0;
    assets.Load_RefData("missing", [&](const engine::TextAsset* asset) {
        ++calls;
        text = asset ? asset->text : "(none)";
    });
    // A missing table still gets its callback, with a null asset. A caller that waits for the
    // callback therefore cannot hang, but must test the pointer.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "(none)");
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_RefData from refdata/missing"));
}

TEST_F(LocalAssetMgrTest, InitWritesTheEditorPathWithBackslashes) {
    // Before Init the path has forward slashes; Init rewrites the same field in place, so the two
    // forms are checked on either side of the call.
    EXPECT_EQ(assets.EditorFilePath, content.root().generic_string() + "/Editor");
    assets.Init();
    EXPECT_EQ(assets.EditorFilePath.find('/'), std::string::npos);
    EXPECT_TRUE(assets.EditorFilePath.ends_with("\\Editor"));
}

TEST_F(LocalAssetMgrTest, LoadSceneReplacesTheObjectsOrLeavesThemWhenMissing) {
    engine::Scene& scene = engine::Scene::Current();
    scene.CreateObject("Old");
    engine::GameObject* kept = scene.CreateObject("Kept");
    // Marking Kept makes it outlive the scene change below, while Old has no such mark and goes.
    scene.DontDestroyOnLoad(kept);
    assets.Load_Scene("Nowhere");
    EXPECT_TRUE(log.HasExact(LogLevel::Warning, "Load_Scene : Nowhere"));
    EXPECT_TRUE(scene.Find("Old")) << "a missing scene changes nothing";
    // The file is found by its file name, Battle, but the object it creates takes the name inside
    // it, Arena.
    content.Write("Scenes/Battle.json", R"({"name": "Arena"})");
    assets.Load_Scene("Battle");
    EXPECT_FALSE(scene.Find("Old"));
    EXPECT_TRUE(scene.Find("Kept"));
    EXPECT_TRUE(scene.Find("Arena"));
}

}  // namespace
}  // namespace game
