// The committed interface content is what its generators make today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/image.h"
#include "tools/ui_sprites.h"
#include "tools/ui_templates.h"

namespace game {
namespace {

// Built from the source folder, so the tests read the committed files whatever the working
// directory is.
const std::filesystem::path kContent = std::filesystem::path(FF_SOURCE_DIR) / "content";

TEST(UiContent, SpritesMatchTheirGenerator) {
    for (const tools::SpriteFile& file : tools::UiSpriteFiles()) {
        std::filesystem::path path = kContent / "Atlas" / "UI" / (file.name + ".png");
        std::optional<engine::Image> committed = engine::LoadImageFile(path.string());
        ASSERT_TRUE(committed) << path << " is missing: run tools/make_ui_sprites";
        tools::raster::Image drawn = file.draw();
        // The sizes are compared first, as images of 2 x 8 and 4 x 4 pixels have equally many
        // bytes.
        ASSERT_EQ(committed->width, drawn.width()) << file.name;
        ASSERT_EQ(committed->height, drawn.height()) << file.name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both pixel buffers.
        EXPECT_TRUE(committed->rgba == drawn.Bytes()) << file.name << " differs: run tools/make_ui_sprites";
    }
}

TEST(UiContent, TemplatesMatchTheirGenerator) {
    for (const tools::TemplateFile& file : tools::UiTemplateFiles()) {
        // Binary mode turns off line-ending conversion, so the comparison is byte for byte. A
        // missing file ends the test, while a differing one lets the remaining files be checked.
        std::ifstream in(kContent / file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is missing: run tools/make_ui_templates";
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), file.text) << file.path << " differs: run tools/make_ui_templates";
    }
}

}  // namespace
}  // namespace game
