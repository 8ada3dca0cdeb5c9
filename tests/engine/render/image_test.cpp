/*
 * Round-trips a small image through PNG on disk and in memory, feeds the loaders bad input that
 * must yield an empty result and a logged name, and checks flipping and access outside the image.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Image, PngRoundTripKeepsPixelsAndRowOrder) {
    Image img(3, 2, Color::Black());
    img.SetPixel(0, 0, Color(1, 0, 0, 1));   // top left
    img.SetPixel(2, 1, Color(0, 0, 1, 0.5f)); // bottom right
    std::string path = ::testing::TempDir() + "ff_image_roundtrip.png";
    ASSERT_TRUE(WritePng(path, img));
    auto back = LoadImageFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    // Compares stored data on both sides, not the Colors passed to SetPixel, so any rounding of
    // the 0.5 alpha on storage cannot matter.
    EXPECT_EQ(back->rgba, img.rgba);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto decoded = DecodePng(bytes, "roundtrip");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Pixel(0, 0), Color(1, 0, 0, 1));
}

TEST(Image, BadInputIsLoggedWithItsNameAndGivesNothing) {
    std::string logged;
    Log::AddSink([&](LogLevel, std::string_view text) { logged += std::string(text) + "\n"; });
    std::vector<uint8_t> junk{1, 2, 3, 4, 5};
    EXPECT_FALSE(DecodePng(junk, "Atlas/ui/broken.png").has_value());
    EXPECT_FALSE(DecodePng({}, "Atlas/ui/empty.png").has_value());
    EXPECT_FALSE(LoadImageFile("/nonexistent/x.png").has_value());
    // A default Image has no pixels, so there is nothing to encode and the write must report
    // failure.
    EXPECT_FALSE(WritePng(::testing::TempDir() + "never.png", Image()));
    EXPECT_NE(logged.find("Atlas/ui/broken.png"), std::string::npos);
    EXPECT_NE(logged.find("/nonexistent/x.png"), std::string::npos);
}

TEST(Image, FlipAndOutOfRangeAccess) {
    Image img(1, 3);
    img.SetPixel(0, 0, Color(1, 0, 0, 1));
    img.SetPixel(0, 2, Color(0, 1, 0, 1));
    // With three rows, 0 and 2 trade places and row 1 stays.
    FlipVertically(img);
    EXPECT_EQ(img.Pixel(0, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(img.Pixel(0, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(img.Pixel(5, 5), Color::Clear());
    img.SetPixel(-1, 0, Color::White());  // ignored
    // A negative width must give an empty buffer, not a size computed from -4 * 2.
    EXPECT_EQ(Image(-4, 2).rgba.size(), 0u);
}

}  // namespace
}  // namespace engine
