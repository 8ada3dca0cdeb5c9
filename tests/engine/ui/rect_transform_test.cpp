/*
 * Checks how anchors, pivot, size and offsets turn into rectangles, both in canvas units and in
 * screen pixels. Screen rectangles start at the bottom-left corner with y growing upwards, while
 * canvas space has its origin at the centre. Each test places elements on the fixture's canvas, or
 * on one of its own, and compares the rectangle read back with hand-worked numbers. Others check
 * that the anchored position and the Transform's local position stay in step when either is set,
 * when the screen is resized or when the parent changes.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::UiFixture;

void ExpectRect(const RectF& got, const RectF& want, const char* what) {
    // Fields are compared one by one because scale factors such as 1.44 leave small rounding
    // errors; the text names the case that failed.
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class RectLayoutTest : public UiFixture {};

TEST_F(RectLayoutTest, CanvasIsTheReferenceWidthScaledToTheScreen) {
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), 1080.0f / 750.0f);
    EXPECT_NEAR(Canvas::ReferenceSize().y, 750.0f * 1920.0f / 1080.0f, 1e-3f);
    // The scale is 1080 / 750 = 1.44, which makes the canvas 1920 / 1.44 = 1333.33 units high. Its
    // rectangle is centred on the origin, hence the start at -375 and -666.67.
    ExpectRect(canvas->rect(), {-375, -1920 * 750.0f / 1080 / 2, 750, 1920 * 750.0f / 1080}, "canvas rect");
    // A full-screen element covers every pixel.
    RectTransform* full = Element("full", &canvas->gameObject(), {0, 0}, {0, 0});
    full->StretchToParent();
    ExpectRect(full->ScreenRect(), {0, 0, 1080, 1920}, "stretched");
}

// Any window shape shows the whole portrait canvas: as wide as the screen on a portrait one,
// as high as a 9:16 column, centred, on anything wider.
struct ScreenShapeCase {
    const char* name;
    Vec2 screen;
    float scale;       // pixels per canvas unit
    RectF canvasOnScreen;  // where a stretched element lands, in pixels
};

class CanvasShapeCases : public UiFixture, public testing::WithParamInterface<ScreenShapeCase> {};

TEST_P(CanvasShapeCases, TheCanvasStaysWholeAndCentred) {
    const ScreenShapeCase& c = GetParam();
    // Exact, since each listed screen size is a whole number held in a float.
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    EXPECT_NEAR(Canvas::ScaleFactor(), c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(Canvas::ReferenceSize().x, 750.0f) << "always the reference width";
    RectTransform* full = Element("full", &canvas->gameObject(), {0, 0}, {0, 0});
    full->StretchToParent();
    ExpectRect(full->ScreenRect(), c.canvasOnScreen, c.name);
    // A corner button stays on the screen.
    RectTransform* corner = Element("corner", &canvas->gameObject(), {0, 0}, {96, 96});
    corner->SetAnchors({1, 1}, {1, 1});
    // The centre sits 62 units in from the corner and half the button is 48, which leaves a margin
    // of 14 units on the two outer sides.
    corner->SetAnchoredPosition({-62, -62});
    RectF r = corner->ScreenRect();
    EXPECT_GE(r.x, 0.0f);
    EXPECT_LE(r.x + r.width, c.screen.x + 1e-3f);
    EXPECT_LE(r.y + r.height, c.screen.y + 1e-3f);
}

// The scale is the smaller of width / 750 and height / 1333.33. For the square that is 0.75 and
// not 1.33, so the canvas is 562.5 pixels wide with (1000 - 562.5) / 2 = 218.75 left on each side.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CanvasShapeCases,
    testing::Values(
        ScreenShapeCase{"Portrait16by9", {540, 960}, 0.72f, {0, 0, 540, 960}},
        ScreenShapeCase{"TallPhone", {1080, 2340}, 1.44f, {0, 0, 1080, 2340}},
        // 600 / 1333.33 = 0.45 pixels a unit: a 337.5-pixel column in the middle.
        ScreenShapeCase{"Landscape900x600", {900, 600}, 0.45f, {281.25f, 0, 337.5f, 600}},
        ScreenShapeCase{"Square", {1000, 1000}, 0.75f, {218.75f, 0, 562.5f, 1000}},
        ScreenShapeCase{"SlightlyWiderThan16by9", {600, 960}, 0.72f, {30, 0, 540, 960}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    // The size is added to the span between the anchors: with equal anchors it is the full size,
    // with stretched ones a difference, where a negative value leaves margins. The position places
    // the pivot relative to the anchors.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    RectF screen;  // on a 1500 x 2668 screen: two pixels per unit, canvas 750 x 1334
};

class RectLayoutCases : public UiFixture, public testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutCases, ScreenRectFollowsAnchorsPivotAndSize) {
    Screen::SetSize(1500, 2668);
    const LayoutCase& c = GetParam();
    RectTransform* rt = Element("e", &canvas->gameObject(), {0, 0}, {0, 0});
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.size);
    rt->SetAnchoredPosition(c.position);
    ExpectRect(rt->ScreenRect(), c.screen, c.name);
    EXPECT_TRUE(rt->ContainsScreenPoint(c.screen.Center()));
}

// TopRightCorner puts the pivot at (740, 1324) units; less the size of 100 x 50 that is (640,
// 1274), or (1280, 2548) in pixels. LeftColumnPivotOffCentre is 1334 - 334 = 1000 units high,
// which gives 2000 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutCases,
    testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {650, 1284, 200, 100}},
        LayoutCase{"CentredOffset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {100, 50}, {850, 1184, 200, 100}},
        LayoutCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1280, 2548, 200, 100}},
        LayoutCase{"BottomLeftPivot", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {40, 60, 200, 100}},
        LayoutCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {100, 200, 1300, 2268}},
        LayoutCase{"TopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 2428, 1500, 240}},
        LayoutCase{"LeftColumnPivotOffCentre", {0, 0}, {0, 1}, {0, 0.5f}, {50, 0}, {80, -334}, {100, 334, 160, 2000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectLayoutTest, NestedRectsLayOutInTheirParent) {
    RectTransform* panel = Element("panel", &canvas->gameObject(), {100, 100}, {400, 200});
    RectTransform* child = Element("child", &panel->gameObject(), {0, 0}, {0, 0});
    child->SetAnchors({0, 0}, {0.5f, 1});
    child->SetSizeDelta({-20, -20});
    // Panel spans x 275..675, y 667..867 on screen; the child is its left half less 10 a side.
    ExpectRect(child->ScreenRect(), {285, 677, 180, 180}, "left half");
    // Doubles distances from the panel's pivot at (475, 767): the child's left edge goes from 285
    // to 475 - 190 * 2 = 95, its bottom from 677 to 767 - 90 * 2 = 587.
    panel->transform().SetLocalScale({2, 2, 1});
    ExpectRect(child->ScreenRect(), {95, 587, 360, 360}, "scaled about the panel's pivot");
}

TEST_F(RectLayoutTest, OffsetsMoveCornersAndKeepTheOtherCorner) {
    RectTransform* rt = Element("e", &canvas->gameObject(), {0, 0}, {100, 100});
    // The corners start at -50 and 50. Moving the lower one to (-100, -60) has to change size and
    // position together, or the upper corner would move along with it.
    rt->SetOffsetMin({-100, -60});
    EXPECT_EQ(rt->offsetMax(), Vec2(50, 50));
    EXPECT_EQ(rt->sizeDelta(), Vec2(150, 110));
    ExpectRect(rt->ScreenRect(), {275, 607, 150, 110}, "after offsetMin");
}

TEST_F(RectLayoutTest, LocalPositionMirrorsTheAnchoredPositionBothWays) {
    RectTransform* rt = Element("e", &canvas->gameObject(), {0, 0}, {100, 100});
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetAnchoredPosition({-50, -50});
    // Top-right anchor: the pivot sits 50 units in from the corner (375, 667).
    EXPECT_EQ(rt->transform().localPosition(), Vec3(325, 617, 0));
    rt->transform().SetLocalPosition({300, 600, 5});  // as a tween of the local position would
    // The corner is at (375, 667), so a local position of (300, 600) reads back as (-75, -67).
    // Without this direction the next layout would undo whatever was written through the
    // Transform.
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-75, -67));
    ExpectRect(rt->ScreenRect(), {625, 1217, 100, 100}, "moved through the Transform");
    EXPECT_EQ(rt->transform().localPosition().z, 5) << "z stays the Transform's";
}

TEST_F(RectLayoutTest, AnchoredElementsFollowAScreenResize) {
    RectTransform* rt = Element("e", &canvas->gameObject(), {0, 0}, {100, 100});
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    ExpectRect(rt->ScreenRect(), {650, 1234, 100, 100}, "top right");
    // No layout call follows: the next read of the rectangle has to notice the new size by itself.
    // The canvas is now 1500 units high, so the bottom edge moves from 1234 to 1400.
    Screen::SetSize(750, 1500);
    ExpectRect(rt->ScreenRect(), {650, 1400, 100, 100}, "still top right");
}

TEST_F(RectLayoutTest, ReHangingKeepsEitherTheAnchoredOrTheWorldPlacement) {
    RectTransform* a = Element("a", &canvas->gameObject(), {-200, 0}, {100, 100});
    RectTransform* b = Element("b", &canvas->gameObject(), {200, 0}, {100, 100});
    RectTransform* e = Element("e", &a->gameObject(), {10, 0}, {20, 20});
    // False keeps the anchored offset of 10, so the element jumps along to the new parent, whose
    // centre is at pixel 575. That puts its own centre at 585 and its left edge at 575.
    e->transform().SetParent(&b->transform(), false);
    EXPECT_EQ(e->anchoredPosition(), Vec2(10, 0));
    ExpectRect(e->ScreenRect(), {575, 657, 20, 20}, "kept local placement");
    e->transform().SetParent(&a->transform(), true);
    ExpectRect(e->ScreenRect(), {575, 657, 20, 20}, "kept world placement");
    // Staying at pixel 585 under a parent centred at 175 takes an offset of 410.
    EXPECT_EQ(e->anchoredPosition(), Vec2(410, 0));
}

TEST_F(RectLayoutTest, TemplateFieldsSetBeforeAwakeWinOverAStaleLocalPosition) {
    // A tree being built: fields arrive in any order, the Transform's position last.
    GameObject* o = scene().CreateObject("e", &canvas->gameObject().transform());
    // While this is on, the position written last must not flow back into the anchored position,
    // as it would on a finished object. Switching it off lets the rect fields win: -375 + 60 =
    // -315 and -667 + 40 = -627.
    o->SetConstructing(true);
    RectTransform* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({60, 40});
    o->transform().SetLocalPosition({0, 0, 0});
    o->SetConstructing(false);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(60, 40));
    EXPECT_EQ(o->transform().localPosition(), Vec3(-315, -627, 0));
}

TEST_F(RectLayoutTest, WorldCanvasPlacesCornersInMetres) {
    GameObject* bar = scene().CreateObject("Blood");
    Canvas* world = bar->AddComponent<Canvas>();
    world->SetRenderMode(CanvasRenderMode::WorldSpace);
    RectTransform* root = bar->AddComponent<RectTransform>();
    root->SetSizeDelta({200, 30});
    bar->transform().SetPosition({1, 3, 2});
    bar->transform().SetLocalScale(Vec3(0.01f));
    root->SetSizeDelta({200, 30});  // a canvas root's rect fields never move its Transform
    root->SetAnchoredPosition({50, 50});
    EXPECT_EQ(bar->transform().position(), Vec3(1, 3, 2));
    RectTransform* fill = Element("imgFill", bar, {0, 0}, {0, 0});
    fill->StretchToParent();
    auto corners = fill->GetTargetCorners();
    // The root is 200 x 30 units at 0.01, so 2 x 0.3 metres around (1, 3, 2). Corner 0 is the
    // bottom left at (0, 2.85) and corner 2 the top right at (2, 3.15).
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 2.85f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 2.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 3.15f, 1e-4f);
    EXPECT_NEAR(corners[2].z, 2.0f, 1e-4f);
    EXPECT_EQ(fill->ScreenRect(), RectF{}) << "a world canvas has no screen rect of its own";
}

TEST_F(RectLayoutTest, ElementOutsideAnyCanvasHasNoScreenRect) {
    GameObject* loose = scene().CreateObject("loose");
    RectTransform* rt = loose->AddComponent<RectTransform>();
    EXPECT_EQ(rt->ScreenRect(), RectF{});
    // The point (0, 0) is where an empty rectangle starts, so it must not count as a hit on an
    // element that has no canvas.
    EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
    ExpectRect(rt->rect(), {-50, -50, 100, 100}, "own size without a parent rect");
}

}  // namespace
}  // namespace engine
