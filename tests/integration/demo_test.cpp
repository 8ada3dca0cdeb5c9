// The engine demo drawn through the offscreen GL driver, checked by sampled pixel colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/image.h"

#include "support/run_game.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Png {
public:
    explicit Png(const std::string& file) {
        // A failed load leaves the image empty and the size 0 by 0, so ok() must be checked before
        // At is called.
        if (auto img = engine::LoadImageFile(file)) image_ = std::move(*img);
        w_ = image_.width;
        h_ = image_.height;
    }
    bool ok() const { return !image_.Empty(); }
    int width() const { return w_; }
    int height() const { return h_; }
    // x, y from the top-left, as the file stores it.
    Rgb At(int x, int y) const {
        // Four bytes per pixel, row by row: at width 750, pixel (285, 605) starts at (605 * 750 +
        // 285) * 4 = 1816140. Coordinates are not checked here, so callers must stay inside the
        // image.
        const uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * w_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Whether any pixel within radius of (x, y) satisfies pred.
    template <class Pred>
    bool Near(int x, int y, int radius, Pred pred) const {
        // Scans a square, not a circle: radius 20 covers up to 41 by 41 pixels.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                int px = x + dx, py = y + dy;
                // The bounds tests come first, so At is not reached for points outside the image.
                if (px >= 0 && py >= 0 && px < w_ && py < h_ && pred(At(px, py))) return true;
            }
        return false;
    }

private:
    engine::Image image_;
    int w_ = 0, h_ = 0;
};

TEST(DemoTest, EveryFeatureShowsInTheOffscreenFrame) {
    fftest::TempDir dir;
    std::string png = (dir.path() / "demo.png").string();
    // Set before the run so the game picks it up, and removed right after so later tests do not
    // inherit it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    fftest::GameRun run = fftest::RunGame(
        {"--demo", "--seconds", "1", "--dt", "0.0166", "--size", "750x1334", "--screenshot", "0.9:" + png}, dir.path());
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The exit code is checked first, so a crash fails the test; a clean run without a picture
    // skips it.
    if (!std::filesystem::exists(png)) GTEST_SKIP() << "no GL context on this machine: " << run.stderrText;
    Png image(png);
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image.width(), 750);
    ASSERT_EQ(image.height(), 1334);
    auto red = [](Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; };
    auto green = [](Rgb c) { return c.g > 160 && c.r < 140 && c.b < 120; };
    auto white = [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; };
    // Green below 190 keeps brightly lit ground from passing as shadow, and above 100 rules out
    // black.
    auto shadowed = [](Rgb c) { return c.g > 100 && c.g < 190 && c.r < 140; };
    EXPECT_TRUE(image.Near(285, 605, 20, red)) << "the lit sphere";
    EXPECT_TRUE(image.Near(200, 995, 20, green)) << "the button";
    EXPECT_TRUE(image.Near(430, 820, 30, white)) << "the line";
    EXPECT_TRUE(image.Near(230, 700, 30, shadowed)) << "a shadow under the sphere";
    EXPECT_TRUE(image.Near(375, 70, 30, white)) << "the title text";
}

}  // namespace
