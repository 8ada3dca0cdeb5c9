/*
 * Builds small canvases, passes the scene to SubmitUi and checks the quads, texts, layers and
 * cameras that land in a RenderList. Each image gets its own red value where order matters, so
 * QuadOrder can read the drawing order back from the colours. SubmitUi adds to the list it is
 * given, so a test that submits again either clears the list first or counts both rounds. The last
 * test needs no canvas: it checks how RendererSpriteTextures uploads and frees textures on a
 * NullRenderDevice.
 */
#include <gtest/gtest.h>

#include "engine/assets/sprite.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::UiFixture;

// Hands out texture ids by upload order and counts uploads.
struct CountingTextures : SpriteTextures {
    // Counts calls, not distinct sprites: a second call for the same sprite also gets a new id.
    // The increment comes first, so the first id is 0 + 1 + 40 = 41.
    int uploads = 0;
    TextureId TextureFor(const std::shared_ptr<const Sprite>&) override { return static_cast<TextureId>(++uploads + 40); }
};

class UiSubmitTest : public UiFixture {
protected:
    UiImage* Image(const std::string& name, GameObject* parent, Color color) {
        // Every image starts at the centre of its parent with a size of 10 x 10, so siblings
        // overlap and only the submission order tells them apart.
        GameObject* o = &Element(name, parent, {0, 0}, {10, 10})->gameObject();
        UiImage* image = o->AddComponent<UiImage>();
        image->SetColor(color);
        return image;
    }

    // The red channel of each quad in submission order names it.
    std::vector<float> QuadOrder() const {
        std::vector<float> reds;
        // The colours pass through unchanged, so tests may compare these floats exactly with the
        // literals they set.
        for (const UiQuad& q : list.UiQuads()) reds.push_back(q.color.r);
        return reds;
    }

    RenderList list;
};

TEST_F(UiSubmitTest, DrawOrderIsLayerThenSortingOrderThenHierarchy) {
    Canvas* tips = MakeCanvas("Tips", CanvasLayer::Tips);
    Canvas* modalLate = MakeCanvas("ModalLate", CanvasLayer::Modal);
    // Created after ModalLate but sorted before it, since order -1 comes ahead of the default 0
    // within one layer.
    Canvas* modalFirst = MakeCanvas("ModalFirst", CanvasLayer::Modal, -1);
    Image("tips", &tips->gameObject(), {0.5f, 1, 1});
    Image("modalLate", &modalLate->gameObject(), {0.4f, 1, 1});
    Image("modalFirst", &modalFirst->gameObject(), {0.3f, 1, 1});
    // Within a canvas a parent comes before its child, and the child before the parent's next
    // sibling: 0.1, 0.2, 0.25.
    UiImage* parent = Image("normalParent", &canvas->gameObject(), {0.1f, 1, 1});
    Image("normalChild", &parent->gameObject(), {0.2f, 1, 1});
    Image("normalSibling", &canvas->gameObject(), {0.25f, 1, 1});

    UiSubmitStats stats = SubmitUi(scene(), list, nullptr);
    EXPECT_EQ(QuadOrder(), (std::vector<float>{0.1f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f}));
    // The fixture's own canvas plus the three made here.
    EXPECT_EQ(stats.canvases, 4u);
    EXPECT_EQ(stats.quads, 6u);
    for (const auto& item : list.UiItems()) EXPECT_EQ(item.layer, kScreenUiLayer);
    ASSERT_EQ(list.Cameras().size(), 1u) << "one overlay camera for the screen canvases";
    EXPECT_EQ(list.Cameras()[0].cullingMask, LayerBit(kScreenUiLayer));
}

TEST_F(UiSubmitTest, GroupOpacityMultipliesAndHiddenPartsDrawNothing) {
    GameObject* window = &Element("window", &canvas->gameObject(), {0, 0}, {100, 100})->gameObject();
    CanvasGroup* outer = window->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    UiImage* a = Image("a", window, {1, 1, 1, 0.8f});
    // A group on the image's own object counts as well as the window's, so the alpha becomes 0.8 *
    // 0.5 * 0.5 = 0.2.
    a->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image("hidden", window, {1, 1, 1, 1})->gameObject().SetActive(false);
    Image("disabled", window, {1, 1, 1, 1})->SetEnabled(false);
    Image("clear", window, {1, 1, 1, 0});
    UiImage* ignoring = Image("ignoring", window, {1, 1, 1, 1});
    ignoring->gameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);

    SubmitUi(scene(), list, nullptr);
    // Of the five images only "a" and "ignoring" are left; an inactive object, a disabled
    // component and a zero alpha each yield no quad.
    ASSERT_EQ(list.UiQuads().size(), 2u);
    EXPECT_FLOAT_EQ(list.UiQuads()[0].color.a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(list.UiQuads()[1].color.a, 1.0f);

    // Without this the two quads of the first round would still be counted.
    list.Clear();
    outer->SetAlpha(0);
    SubmitUi(scene(), list, nullptr);
    EXPECT_EQ(list.UiQuads().size(), 1u) << "only the group that ignores its parents still shows";
}

TEST_F(UiSubmitTest, QuadCarriesPlacementFillAndSpriteTexture) {
    // Twice the fixture's screen in both directions, so one canvas unit now covers two pixels.
    Screen::SetSize(1500, 2668);
    UiImage* bar = Image("bar", &canvas->gameObject(), {1, 0, 0, 1});
    bar->gameObject().GetComponent<RectTransform>()->SetSizeDelta({200, 20});
    bar->SetFillMethod(FillMethod::Radial360);
    bar->SetFillAmount(0.25f);
    bar->SetFillOrigin(2);
    auto sprite = std::make_shared<Sprite>();
    // Needs the engine:: prefix because the fixture's Image method hides the class of that name in
    // here.
    sprite->image = engine::Image(4, 4, Color::White());
    bar->SetSprite(sprite);
    CountingTextures textures;

    SubmitUi(scene(), list, &textures);
    SubmitUi(scene(), list, &textures);
    ASSERT_EQ(list.UiQuads().size(), 2u);
    const UiQuad& q = list.UiQuads()[0];
    EXPECT_EQ(q.texture, 41u);
    EXPECT_EQ(q.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_EQ(q.fillOrigin, 2);
    EXPECT_EQ(q.rect, (RectF{-100, -10, 200, 20}));
    // The top right corner of the rect is (100, 10) in canvas units. At two pixels per unit that
    // is (200, 20) from the screen centre at (750, 1334).
    Vec4 corner = q.world * Vec4(q.rect.xMax(), q.rect.yMax(), 0, 1);
    EXPECT_NEAR(corner.x, 750 + 200, 1e-3f);
    EXPECT_NEAR(corner.y, 1334 + 20, 1e-3f);

    bar->SetFillAmount(0);
    list.Clear();
    SubmitUi(scene(), list, &textures);
    EXPECT_TRUE(list.UiQuads().empty()) << "an empty fill draws nothing";
}

TEST_F(UiSubmitTest, TextDrawsWithItsStyleAtTheScreenScale) {
    Screen::SetSize(1500, 2668);
    GameObject* o = &Element("txtLevel", &canvas->gameObject(), {0, 0}, {300, 60})->gameObject();
    Text* text = o->AddComponent<Text>();
    text->SetText("Level 7");
    text->SetFontSize(40);
    text->SetBold(true);
    text->SetAlignment(TextAnchor::MiddleCenter);
    o->AddComponent<Text>();  // empty: draws nothing

    SubmitUi(scene(), list, nullptr);
    ASSERT_EQ(list.TextCount(), 1u);
    const TextDraw& d = list.Text(0);
    EXPECT_EQ(d.text, "Level 7");
    EXPECT_FLOAT_EQ(d.style.fontSize, 40);
    // The font size stays 40 canvas units; the scale 1500 / 750 = 2 travels beside it instead of
    // being multiplied in.
    EXPECT_FLOAT_EQ(d.style.pixelsPerUnit, 2);
    EXPECT_EQ(d.style.style, FontStyle::Bold);
    EXPECT_EQ(d.style.anchor, TextAnchor::MiddleCenter);
    EXPECT_FALSE(text->raycastTarget()) << "labels do not shadow the controls under them";
}

TEST_F(UiSubmitTest, WorldCanvasDrawsInTheWorldOnItsObjectsLayer) {
    // Takes the fixture's screen canvas out, since it would bring in the overlay camera that must
    // be absent below.
    canvas->gameObject().SetActive(false);
    GameObject* blood = scene().CreateObject("Blood");
    blood->SetLayer(9);
    blood->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    blood->AddComponent<RectTransform>()->SetSizeDelta({200, 30});
    blood->transform().SetPosition({0, 3, 0});
    // Shrinks the 200 x 30 canvas to 2 x 0.3 world units. Centred on (0, 3), its lower left corner
    // is at (-1, 2.85).
    blood->transform().SetLocalScale(Vec3(0.01f));
    UiImage* fill = Image("imgFill", blood, {0, 1, 0, 1});
    fill->gameObject().GetComponent<RectTransform>()->StretchToParent();

    SubmitUi(scene(), list, nullptr);
    ASSERT_EQ(list.UiItems().size(), 1u);
    EXPECT_EQ(list.UiItems()[0].layer, 9);
    EXPECT_TRUE(list.Cameras().empty()) << "no overlay camera without a screen canvas";
    const UiQuad& q = list.UiQuads()[0];
    Vec4 left = q.world * Vec4(q.rect.x, q.rect.y, 0, 1);
    EXPECT_NEAR(left.x, -1.0f, 1e-4f);
    EXPECT_NEAR(left.y, 2.85f, 1e-4f);
}

TEST_F(UiSubmitTest, NestedCanvasDrawsOnItsOwnLayerNotInsideItsParent) {
    Image("normal", &canvas->gameObject(), {0.1f, 1, 1});
    GameObject* inner = &Element("inner", &canvas->gameObject(), {0, 0}, {10, 10})->gameObject();
    // The inner canvas sits between the two images in the hierarchy, yet its System layer moves
    // its quad behind both in the order.
    inner->AddComponent<Canvas>()->SetLayer(CanvasLayer::System);
    Image("system", inner, {0.9f, 1, 1});
    Image("normalAfter", &canvas->gameObject(), {0.2f, 1, 1});
    SubmitUi(scene(), list, nullptr);
    EXPECT_EQ(QuadOrder(), (std::vector<float>{0.1f, 0.2f, 0.9f}));
}

TEST(RendererSpriteTexturesTest, UploadsEachSpriteOnceAndFreesOnDestruction) {
    auto device = std::make_unique<NullRenderDevice>();
    // The renderer takes ownership of the device on the next line; this pointer is good for as
    // long as the renderer lives.
    NullRenderDevice* raw = device.get();
    Renderer renderer(std::move(device), FontSearchPaths{});
    // Read after the renderer is built, so that textures it made for itself do not count as sprite
    // uploads.
    size_t builtins = raw->LiveTextures();
    auto a = std::make_shared<Sprite>();
    a->image = Image(2, 2, Color::White());
    auto empty = std::make_shared<Sprite>();  // no pixels: cannot upload
    {
        // The inner scope destroys the cache while renderer and device are still alive, so the
        // count after it shows what the destructor freed.
        RendererSpriteTextures textures(renderer);
        TextureId first = textures.TextureFor(a);
        EXPECT_NE(first, 0u);
        EXPECT_EQ(textures.TextureFor(a), first);
        EXPECT_EQ(textures.TextureFor(empty), 0u);
        // Asked twice so that a failed upload is also seen to give 0 again, with no texture left
        // behind.
        EXPECT_EQ(textures.TextureFor(empty), 0u);
        EXPECT_EQ(textures.TextureFor(nullptr), 0u);
        EXPECT_EQ(raw->LiveTextures(), builtins + 1);
    }
    EXPECT_EQ(raw->LiveTextures(), builtins);
}

}  // namespace
}  // namespace engine
