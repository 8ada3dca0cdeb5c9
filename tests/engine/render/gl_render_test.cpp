// Draws a small scene through the GL ES 3 backend on SDL's offscreen driver and checks the
// frame by sampled pixel colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/camera_math.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_render.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "gl_test_context.h"

namespace engine {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Compares red, green and blue one by one and ignores alpha. The default tolerance of 0.03 is
// between 7 and 8 steps of an 8-bit channel.
bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Holds the GL context, the draw list and the scene camera for one test. AtWorld projects through
// camera_, so it gives useful pixels only once BuildScene has set that camera and its scene has
// been rendered at kWidth x kHeight.
class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override { FF_REQUIRE_GL(gl_, kWidth, kHeight); }

    // Dereferences the context's renderer, so it may be called only after SetUp has put one in
    // place.
    Renderer& R() { return *gl_.renderer; }

    // Fills the list with one object per thing to be checked, placed so that each sample point has
    // a known colour. The order matters for the UI alone: its quads and text paint in the order
    // they are added.
    void BuildScene() {
        Vec3 eye(0, 6, -9);
        camera_ = PerspectiveCamera(eye, math::LookRotation(-eye), 45.0f, float(kWidth) / kHeight);
        camera_.clearColor = kSky;
        camera_.cullingMask = ~LayerBit(kHiddenLayer);
        list_.AddCamera(camera_);
        DirectionalLight light;
        // Light travels right and down at 45 degrees, so left sides are lit and shadows fall
        // towards +x, as long as their caster is high.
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
        // Lifted 0.05 above the ground, since a strip in the same plane as the ground would fight
        // with it for depth.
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

    // Screen y counts up from the bottom while image rows count down from the top, so the row is
    // flipped: y = 25 reads row 480 - 1 - 25 = 454.
    Color At(const Image& image, Vec2 screen) const {
        return image.Pixel(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
    }
    // Reads whatever is drawn at the projected pixel, so the point has to be on, or just inside,
    // the surface nearest to the camera.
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
    // Half a unit towards the camera from the centre of a unit box is the middle of its front
    // face.
    EXPECT_TRUE(Near(AtWorld(*frame, kUnlitBoxAt - Vec3(0, 0, 0.5f)), kRed)) << "unlit box keeps its colour";
    EXPECT_TRUE(Near(AtWorld(*frame, Vec3(0, 0.05f, -3)), kYellow, 0.06f)) << "line centre";
    EXPECT_FALSE(Near(AtWorld(*frame, kHiddenAt), Color(1, 0, 1), 0.2f)) << "hidden layer drawn";

    // Both offsets have length 0.91 in a sphere of radius 1, so they lie just under the surface
    // and project onto the sphere. They mirror each other in x and y, the two axes the light
    // travels along.
    Color litSide = AtWorld(*frame, kSphereAt + Vec3(-0.7f, 0.3f, -0.5f));
    Color darkSide = AtWorld(*frame, kSphereAt + Vec3(0.7f, -0.3f, -0.5f));
    EXPECT_GT(Luminance(litSide), Luminance(darkSide) + 0.25f) << "sphere lit from the left";

    // The tall box covers x = -0.5 to 0.5 and is 2 high, so its shadow reaches x = 2.5. Going back
    // from (1.5, 0) against the light meets its side at height 1. The point at x = -1.5 is on the
    // lit side of the same ground.
    Color shadowed = AtWorld(*frame, Vec3(1.5f, 0, 2));
    Color open = AtWorld(*frame, Vec3(-1.5f, 0, 2));
    EXPECT_LT(Luminance(shadowed), Luminance(open) - 0.1f) << "box shadow on the ground";

    EXPECT_TRUE(Near(At(*frame, {40, 25}), kBlue)) << "UI quad";
    // The radial quad spans x = 200 to 260 with its centre at 230, so 212 and 248 are 18 pixels to
    // either side of the dividing line.
    EXPECT_TRUE(Near(At(*frame, {212, 40}), kBlue)) << "radial fill covers the left half";
    EXPECT_FALSE(Near(At(*frame, {248, 40}), kBlue, 0.2f)) << "radial fill leaves the right half";

    // Counts nearly white pixels instead of comparing glyph shapes, so the check does not hang on
    // exact outlines. More than 300 of the 200 * 70 = 14000 pixels in the label's rect must be
    // white.
    int textPixels = 0;
    for (int y = int(kTextRect.y); y < int(kTextRect.yMax()); ++y)
        for (int x = int(kTextRect.x); x < int(kTextRect.xMax()); ++x)
            if (Near(At(*frame, {float(x), float(y)}), Color::White(), 0.05f)) ++textPixels;
    EXPECT_GT(textPixels, 300) << "label \"Hi\" at 48 px";
}

// PNG is lossless, so the pixels are compared for equality and not within a tolerance. Nothing is
// rendered between the capture and the screenshot, so both must show the same frame.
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

// Renders at full size first, so that the second call really has to change the surface size. The
// small list holds a camera and no draws: the whole frame should be its clear colour, and the
// camera's portrait aspect does not matter.
TEST_F(GlRenderTest, ResizedSurfaceRendersAtTheNewSize) {
    BuildScene();
    R().Render(list_, kWidth, kHeight);
    RenderList small;
    CameraDesc cam = camera_;
    cam.clearColor = kRed;
    small.AddCamera(cam);
    // Capture must report 100 x 50 and not the size of the earlier, larger frame.
    R().Render(small, 100, 50);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 100);
    EXPECT_EQ(frame->height, 50);
    EXPECT_TRUE(Near(frame->Pixel(50, 25), kRed));
}

// The red box spans z = 1 to 5 and the half-transparent blue quad stands in front of it at z = 0,
// so the centre pixel should hold a share of both colours.
TEST_F(GlRenderTest, TransparentMeshBlendsOverWhatIsBehind) {
    CameraDesc cam = PerspectiveCamera(Vec3(0, 0, -10), math::Identity(), 40, float(kWidth) / kHeight);
    cam.clearColor = Color::Black();
    list_.AddCamera(cam);
    list_.DrawMesh(R().Primitive(PrimitiveType::Box), {kRed, ShaderKind::Unlit, 0},
                   math::TRS(Vec3(0, 0, 3), math::Identity(), Vec3(4)));
    list_.DrawMesh(R().Primitive(PrimitiveType::Quad), {Color(0, 0, 1, 0.5f), ShaderKind::Transparent, 0},
                   math::TRS(Vec3(0, 0, 0), math::Identity(), Vec3(2)));
    R().Render(list_, kWidth, kHeight);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    Color mixed = At(*frame, Vec2(WorldToScreenPoint(cam, Vec3(0), kWidth, kHeight)));
    // An even blend would leave red near 0.5. The bounds are loose because the transparent
    // material is shaded by the light, which changes how much blue arrives.
    EXPECT_GT(mixed.r, 0.3f) << "red box shows through";
    EXPECT_GT(mixed.b, 0.2f) << "blue glass is drawn";
    // The point is on the box's front face. The line of sight to it crosses the quad's plane at
    // 1.5 * 10 / 11 = 1.36, outside the quad's half-size of 1, so no blue may be mixed in.
    Color plain = At(*frame, Vec2(WorldToScreenPoint(cam, Vec3(1.5f, 1.5f, 1), kWidth, kHeight)));
    EXPECT_TRUE(Near(plain, kRed)) << "outside the glass";
}

// Components all the way to pixels: the UI camera (depth 1, depth-only clear) draws the stroke
// over the battle camera's box; the battle camera leaves the "Hide" layer out.
TEST_F(GlRenderTest, SceneComponentsDrawThroughTheirCameras) {
    // Must come first: the camera masks and object layers below are looked up by layer name.
    ASSERT_TRUE(Layers::Load(std::string(FF_SOURCE_DIR) + "/content/ProjectSettings.json"));
    Scene& scene = Scene::Current();
    // Makes a tagged object with a camera at z = -10 and takes the named layers out of its mask.
    // Both cameras stand at the same spot, so what they draw lines up on screen.
    auto addCamera = [&](const char* tag, float depth, CameraClearFlags clear, std::vector<std::string> hidden) {
        GameObject* go = scene.CreateObject(tag);
        go->SetTag(tag);
        go->transform().SetPosition(Vec3(0, 0, -10));
        Camera* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        cam->clearFlags = clear;
        cam->backgroundColor = kSky;
        cam->HideLayers(hidden);
        return cam;
    };
    // The battle camera also leaves out the stroke's layer, so a yellow pixel can come only from
    // the UI camera.
    Camera* battle = addCamera("MainCamera", 0, CameraClearFlags::SolidColor, {"Hide", "CreateArea"});
    Camera* ui = addCamera("UICamera", 1, CameraClearFlags::Depth, {});
    // Replaces the whole mask, leaving the stroke's layer as the one thing this camera draws;
    // otherwise it would draw the boxes a second time.
    ui->cullingMask = static_cast<int>(LayerBit(Layers::NameToLayer("CreateArea")));
    auto red = std::make_shared<Material>();
    red->color = kRed;
    red->shader = ShaderKind::Unlit;
    // Both boxes share one red material. The hidden one would therefore show up as red against the
    // sky if its layer were drawn by mistake.
    auto box = [&](Vec3 at, const char* layer) {
        GameObject* go = scene.CreateObject("box");
        go->SetLayer(Layers::NameToLayer(layer));
        go->transform().SetPosition(at);
        go->transform().SetLocalScale(Vec3(3));
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(red);
        return go;
    };
    box(Vec3(0), "Default");
    // At scale 3 this box covers y = 2 to 5 and the first one -1.5 to 1.5, so their pixels stay
    // apart and the sky sample at its centre is not hidden by the other box.
    box(Vec3(0, 3.5f, 0), "Hide");
    GameObject* stroke = scene.CreateObject("Line");
    stroke->SetLayer(Layers::NameToLayer("CreateArea"));
    auto* line = stroke->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = kYellow;
    Vec3 pts[] = {Vec3(-4, 0, 2), Vec3(4, 0, 2)};  // behind the box, drawn over it all the same
    line->SetPositions(pts);
    // Turns the scene's components into cameras and draws in list_; Render then works from the
    // list, as in the tests that fill it by hand.
    SubmitScene(scene, R(), list_);
    R().Render(list_, kWidth, kHeight);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    Vec2 centre(battle->WorldToScreenPoint(Vec3(0)));
    EXPECT_TRUE(Near(At(*frame, centre), kYellow, 0.06f)) << "the UI camera's line over the box";
    // Screen y points up, so subtracting 40 moves below the stroke while staying on the box.
    EXPECT_TRUE(Near(At(*frame, centre - Vec2(0, 40)), kRed)) << "the box below the line";
    Vec2 hidden(battle->WorldToScreenPoint(Vec3(0, 3.5f, 0)));
    EXPECT_TRUE(Near(At(*frame, hidden), kSky)) << "the Hide layer is not drawn";
}

// A fighting scene seen from the high battle angle; saved for a look and checked for soft edges.
TEST_F(GlRenderTest, ShowcaseEdgesAreAntiAliased) {
    Vec3 eye(0, 22.37f, -20);
    CameraDesc cam = PerspectiveCamera(eye, math::Euler(48, 0, 0), 40.0f, float(kWidth) / kHeight);
    cam.clearColor = Color(0.52f, 0.70f, 0.86f);
    list_.AddCamera(cam);
    list_.SetLight(DirectionalLight{});
    MeshId box = R().Primitive(PrimitiveType::Box), capsule = R().Primitive(PrimitiveType::Capsule);
    MeshId sphere = R().Primitive(PrimitiveType::Sphere), cylinder = R().Primitive(PrimitiveType::Cylinder);
    // The floor spans y = -1 to 0, which puts its top at the height the figures stand on. The wide
    // slab below has its top at -1 and so meets the floor's underside without overlapping it.
    list_.DrawMesh(box, {Color(0.93f, 0.89f, 0.80f), ShaderKind::Lit, 0}, math::TRS(Vec3(0, -0.5f, 0), math::Identity(), Vec3(16, 1, 16)));
    list_.DrawMesh(box, {Color(0.36f, 0.62f, 0.85f), ShaderKind::Lit, 0}, math::TRS(Vec3(0, -1.5f, 0), math::Identity(), Vec3(60, 1, 60)));
    // Adds six meshes around a foot point: a capsule with a sphere above it, then a capsule and a
    // sphere on each side. The side offsets are turned by q so that they stay attached when the
    // figure faces another way; the two middle parts sit on the turning axis and need no turn.
    auto figure = [&](Vec3 at, Color body, float yaw) {
        Quat q = math::Euler(0, yaw, 0);
        list_.DrawMesh(capsule, {body, ShaderKind::Lit, 0}, math::TRS(at + Vec3(0, 1.2f, 0), q, Vec3(0.8f, 0.6f, 0.6f)));
        list_.DrawMesh(sphere, {body, ShaderKind::Lit, 0}, math::TRS(at + Vec3(0, 2.2f, 0), q, Vec3(0.7f)));
        for (float side : {-1.0f, 1.0f}) {
            list_.DrawMesh(capsule, {body, ShaderKind::Lit, 0},
                           math::TRS(at + q * Vec3(0.25f * side, 0.4f, 0), q, Vec3(0.3f, 0.4f, 0.3f)));
            list_.DrawMesh(sphere, {Color(0.95f, 0.95f, 0.95f), ShaderKind::Lit, 0},
                           math::TRS(at + q * Vec3(0.65f * side, 1.4f, 0.3f), q, Vec3(0.45f)));
        }
    };
    figure(Vec3(0, 0, -2), Color(0.25f, 0.55f, 0.95f), 0);
    figure(Vec3(-3, 0, 3), Color(1.0f, 0.35f, 0.0f), 160);
    figure(Vec3(3.5f, 0, 2), Color(1.0f, 0.35f, 0.0f), 200);
    figure(Vec3(0.5f, 0, 5.5f), Color(0.74f, 0.74f, 0.74f), 180);
    // Six cylinders stand 60 degrees apart on a circle of radius 6.5, inside the floor's
    // half-width of 8.
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 60.0f;
        Vec3 p = math::Euler(0, a, 0) * Vec3(0, 0, 6.5f);
        list_.DrawMesh(cylinder, {Color(0.55f, 0.45f, 0.40f), ShaderKind::Lit, 0}, math::TRS(p + Vec3(0, 0.5f, 0), math::Identity(), Vec3(0.6f, 0.5f, 0.6f)));
    }
    std::vector<Vec3> stroke;
    // Using 24 steps with both ends included gives 25 points, from x = -4 to exactly x = 4.
    for (int i = 0; i <= 24; ++i) {
        float t = float(i) / 24.0f;
        stroke.push_back(Vec3(-4 + 8 * t, 0.3f, -4.5f + 3.0f * std::sin(t * 3.0f)));
    }
    list_.DrawLine(stroke, 0.35f, Color(1, 1, 1, 0.85f));
    std::vector<RibbonPoint> trail;
    // Dividing by 15 makes t reach 1 at the sixteenth point, so both width and alpha run out to 0
    // at the tail.
    for (int i = 0; i < 16; ++i) {
        float t = float(i) / 15.0f;
        trail.push_back({Vec3(0.65f - 2.0f * t, 1.4f + 0.5f * t, -1.7f - 0.8f * t), 0.4f * (1 - t), Color(1, 0.9f, 0.4f, 1 - t)});
    }
    list_.DrawRibbon(trail, BlendMode::Additive);
    std::vector<ParticleQuad> sparks;
    // Positions come from the index alone, with no random numbers, so each run draws the same
    // picture. The radius cycles through seven values from 0.3 to 0.6.
    for (int i = 0; i < 40; ++i) {
        float a = float(i) * 2.4f, r = 0.3f + 0.05f * float(i % 7);
        sparks.push_back({Vec3(-3 + std::cos(a) * r * 3, 2 + std::sin(a * 1.3f) * r * 2, 3 + std::sin(a) * r * 3),
                          Vec2(0.35f), 0, Color(1, 0.75f, 0.3f, 0.9f)});
    }
    list_.DrawParticles(sparks, 0, BlendMode::Additive);
    list_.AddCamera(OverlayCamera(kWidth, kHeight));
    UiQuad back;
    back.rect = {60, 440, 150, 28};
    back.color = Color(0, 0, 0, 0.35f);
    list_.DrawUiQuad(back, 0);
    TextStyle label;
    label.fontSize = 20;
    label.style = FontStyle::Bold;
    label.anchor = TextAnchor::MiddleCenter;
    list_.DrawText(Mat4(1.0f), back.rect, "Level 12", label, Color::White(), 0);
    UiQuad hp;
    hp.rect = {20, 20, 230, 14};
    hp.color = Color(0.1f, 0.1f, 0.1f, 0.6f);
    list_.DrawUiQuad(hp, 0);
    // The same quad is reused for the bar inside the dark frame: inset by 2 pixels on each side
    // and filled to 0.7 of 226, about 158 pixels. It has to be added second to be painted over the
    // frame.
    hp.rect = {22, 22, 226, 10};
    hp.color = Color(0.35f, 0.85f, 0.35f);
    hp.fill = FillMethod::Horizontal;
    hp.fillAmount = 0.7f;
    list_.DrawUiQuad(hp, 0);
    R().Render(list_, kWidth, kHeight);
    auto frame = R().CaptureFrame();
    ASSERT_TRUE(frame.has_value());
    std::string path = ::testing::TempDir() + "ff_render_showcase.png";
    ASSERT_TRUE(WritePng(path, *frame));
    std::printf("showcase: %s\n", path.c_str());

    // Along the floor's far edge against the sky, some pixels must mix the two colours.
    Color sky = At(*frame, {135, 475});
    int mixed = 0, edges = 0;
    for (int x = 0; x < kWidth; ++x) {
        // With y going from 479 down to 1, a reads rows 0 to 478 and b the row below it. Stopping
        // at 1 keeps b inside the image.
        for (int y = kHeight - 1; y > 0; --y) {
            Color a = frame->Pixel(x, kHeight - 1 - y), b = frame->Pixel(x, kHeight - y);
            if (Near(a, sky, 0.02f) || !Near(b, sky, 0.02f)) continue;
            ++edges;
            // Ends the column after its first match, so edges is a number of columns and cannot
            // pass 270.
            break;
        }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            Color l = frame->Pixel(x - 1, y), c = frame->Pixel(x, y), r = frame->Pixel(x + 1, y);
            float lc = Luminance(l), cc = Luminance(c), rc = Luminance(r);
            // A pixel counts as mixed if its left and right neighbours differ by more than 0.3 and
            // it lies between them with 0.05 to spare. Neighbours of 0.2 and 0.8 with 0.5 between
            // them count; a hard step of 0.2, 0.2, 0.8 does not, because the middle one equals its
            // neighbour.
            if (std::abs(lc - rc) > 0.3f && std::min(lc, rc) + 0.05f < cc && cc < std::max(lc, rc) - 0.05f) ++mixed;
        }
    EXPECT_GT(edges, 0);
    EXPECT_GT(mixed, 50) << "hard edges only: no multisampling";
}

}  // namespace
}  // namespace engine
