// Draws a small scene through the GL ES 3 backend on SDL's offscreen driver and checks the
// frame by sampled pixel colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/camera_math.h"
#include "gl_test_context.h"

namespace engine {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override { FF_REQUIRE_GL(gl_, kWidth, kHeight); }

    Renderer& R() { return *gl_.renderer; }

    void BuildScene() {
        Vec3 eye(0, 6, -9);
        camera_ = PerspectiveCamera(eye, math::LookRotation(-eye), 45.0f, float(kWidth) / kHeight);
        camera_.clearColor = kSky;
        camera_.cullingMask = ~LayerBit(kHiddenLayer);
        list_.AddCamera(camera_);
        DirectionalLight light;
        light.direction = math::Normalized(Vec3(1, -1, 0));
        list_.SetLight(light);
        MaterialParams ground{Color(0.55f, 0.72f, 0.50f), ShaderKind::Lit, 0};
        list_.DrawMesh(R().Primitive(PrimitiveType::Plane), ground, math::TRS(Vec3(0), math::Identity(), Vec3(2)));
        list_.DrawMesh(R().Primitive(PrimitiveType::Box), {kRed, ShaderKind::Unlit, 0},
                       math::TRS(kUnlitBoxAt, math::Identity(), Vec3(1)));
        list_.DrawMesh(R().Primitive(PrimitiveType::Sphere), {Color::White(), ShaderKind::Lit, 0},
                       math::TRS(kSphereAt, math::Identity(), Vec3(2)));
        list_.DrawMesh(R().Primitive(PrimitiveType::Box), {Color(0.9f, 0.6f, 0.2f), ShaderKind::Lit, 0},
                       math::TRS(Vec3(0, 1, 2), math::Identity(), Vec3(1, 2, 1)));
        // On a layer the camera does not draw: must leave no trace.
        list_.DrawMesh(R().Primitive(PrimitiveType::Box), {Color(1, 0, 1), ShaderKind::Unlit, 0},
                       math::TRS(kHiddenAt, math::Identity(), Vec3(1)), kHiddenLayer);
        Vec3 line[] = {Vec3(-3, 0.05f, -3), Vec3(3, 0.05f, -3)};
        list_.DrawLine(line, 0.4f, kYellow);
        list_.AddCamera(OverlayCamera(kWidth, kHeight));
        UiQuad bar;
        bar.rect = {10, 10, 60, 30};
        bar.color = kBlue;
        list_.DrawUiQuad(bar, 0);
        UiQuad radial;
        radial.rect = {200, 10, 60, 60};
        radial.color = kBlue;
        radial.fill = FillMethod::Radial360;
        radial.fillAmount = 0.5f;
        list_.DrawUiQuad(radial, 0);
        TextStyle style;
        style.fontSize = 48;
        style.style = FontStyle::Bold;
        list_.DrawText(Mat4(1.0f), kTextRect, "Hi", style, Color::White(), 0);
    }

    Color At(const Image& image, Vec2 screen) const {
        return image.Pixel(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
    }
    Color AtWorld(const Image& image, const Vec3& p) const {
        return At(image, Vec2(WorldToScreenPoint(camera_, p, kWidth, kHeight)));
    }

    static constexpr int kHiddenLayer = 9;
    const Color kSky{0.40f, 0.60f, 0.85f, 1};
    const Color kRed{1, 0, 0, 1};
    const Color kBlue{0, 0, 1, 1};
    const Color kYellow{1, 0.9f, 0, 1};
    const Vec3 kUnlitBoxAt{-1.6f, 0.5f, -1};
    const Vec3 kSphereAt{1.7f, 1, -1.5f};
    const Vec3 kHiddenAt{-1.5f, 2.5f, -2};
    const RectF kTextRect{10, 400, 200, 70};
    testing_support::GlTestContext gl_;
    RenderList list_;
    CameraDesc camera_;
};

TEST_F(GlRenderTest, FrameShowsTheSceneAsDrawn) {
    BuildScene();
    R().Render(list_, kWidth, kHeight);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->width, kWidth);
    ASSERT_EQ(frame->height, kHeight);

    EXPECT_TRUE(Near(At(*frame, {250, 470}), kSky)) << "clear colour above the horizon";
    EXPECT_TRUE(Near(AtWorld(*frame, kUnlitBoxAt - Vec3(0, 0, 0.5f)), kRed)) << "unlit box keeps its colour";
    EXPECT_TRUE(Near(AtWorld(*frame, Vec3(0, 0.05f, -3)), kYellow, 0.06f)) << "line centre";
    EXPECT_FALSE(Near(AtWorld(*frame, kHiddenAt), Color(1, 0, 1), 0.2f)) << "hidden layer drawn";

    Color litSide = AtWorld(*frame, kSphereAt + Vec3(-0.7f, 0.3f, -0.5f));
    Color darkSide = AtWorld(*frame, kSphereAt + Vec3(0.7f, -0.3f, -0.5f));
    EXPECT_GT(Luminance(litSide), Luminance(darkSide) + 0.25f) << "sphere lit from the left";

    Color shadowed = AtWorld(*frame, Vec3(1.5f, 0, 2));
    Color open = AtWorld(*frame, Vec3(-1.5f, 0, 2));
    EXPECT_LT(Luminance(shadowed), Luminance(open) - 0.1f) << "box shadow on the ground";

    EXPECT_TRUE(Near(At(*frame, {40, 25}), kBlue)) << "UI quad";
    EXPECT_TRUE(Near(At(*frame, {212, 40}), kBlue)) << "radial fill covers the left half";
    EXPECT_FALSE(Near(At(*frame, {248, 40}), kBlue, 0.2f)) << "radial fill leaves the right half";

    int textPixels = 0;
    for (int y = int(kTextRect.y); y < int(kTextRect.yMax()); ++y)
        for (int x = int(kTextRect.x); x < int(kTextRect.xMax()); ++x)
            if (Near(At(*frame, {float(x), float(y)}), Color::White(), 0.05f)) ++textPixels;
    EXPECT_GT(textPixels, 300) << "label \"Hi\" at 48 px";
}

TEST_F(GlRenderTest, ScreenshotPngHoldsTheCapturedFrame) {
    BuildScene();
    R().Render(list_, kWidth, kHeight);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    std::string path = ::testing::TempDir() + "ff_render_shot.png";
    ASSERT_TRUE(R().SaveScreenshot(path));
    auto loaded = LoadImageFile(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->width, frame->width);
    EXPECT_EQ(loaded->height, frame->height);
    EXPECT_EQ(loaded->rgba, frame->rgba);
    std::printf("screenshot: %s\n", path.c_str());
}

TEST_F(GlRenderTest, ResizedSurfaceRendersAtTheNewSize) {
    BuildScene();
    R().Render(list_, kWidth, kHeight);
    RenderList small;
    CameraDesc cam = camera_;
    cam.clearColor = kRed;
    small.AddCamera(cam);
    R().Render(small, 100, 50);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 100);
    EXPECT_EQ(frame->height, 50);
    EXPECT_TRUE(Near(frame->Pixel(50, 25), kRed));
}

}  // namespace
}  // namespace engine
