/*
 * Parses JSON templates, instantiates them under the fixture's canvas and checks the resulting
 * layout, component fields and references. One test builds a window from the parsed template,
 * another clones a window that is already live, and the last feeds a bad enum name and reads the
 * error. The first two share kWindow and look parts up by their path below the window.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::UiFixture;

// A small window as content writes it: fields by name, enums by name, a reference by path.
constexpr const char* kWindow = R"({
  "name": "Win_GameOverWindow",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
  "children": [
    {"name": "Root", "position": [999, 999, 0],
     "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                     "anchoredPosition": [0, -100], "sizeDelta": [400, 300]}],
     "children": [
       {"name": "btnNext",
        "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
                       {"type": "UiImage", "color": "#ff8000", "fillMethod": "Radial360", "fillAmount": 0.5},
                       {"type": "Button", "interactable": true, "targetGraphic": "Root/btnNext/label"}],
        "children": [
          {"name": "label",
           "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          {"type": "Text", "text": "YOU WIN!", "fontSize": 40, "alignment": "MiddleCenter",
                           "bold": true}]}]}]}]
})";

class UiTemplateTest : public UiFixture {
protected:
    // Turns every parse error into a test failure with its text. The result can still be null, so
    // callers assert on it before use.
    std::shared_ptr<Template> Parse(const char* text) {
        std::vector<std::string> errors;
        auto tpl = Template::Parse(text, "ui/Win_GameOverWindow.json", &errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        return tpl;
    }
};

TEST_F(UiTemplateTest, WindowTemplateBuildsWithItsLayoutAndReferences) {
    auto tpl = Parse(kWindow);
    ASSERT_TRUE(tpl);
    GameObject* win = Instantiate(*tpl, &canvas->gameObject().transform());
    Transform* btn = win->transform().Find("Root/btnNext");
    ASSERT_NE(btn, nullptr);

    RectTransform* root = win->transform().Find("Root")->gameObject().GetComponent<RectTransform>();
    // The window fills the 750 x 1334 canvas, so Root's anchor is the top centre, (375, 1334).
    // With the pivot at its top centre and an offset of -100, Root spans y from 934 to 1234 and
    // starts at x = 375 - 200 = 175.
    EXPECT_EQ(root->ScreenRect(), (RectF{175, 934, 400, 300})) << "the anchored position wins over the node's";
    UiImage* image = btn->gameObject().GetComponent<UiImage>();
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    EXPECT_EQ(image->color(), Color::FromBytes(255, 128, 0));
    Text* label = btn->Find("label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
    // The file's path "Root/btnNext/label" starts below the window's root object, not at the
    // button that holds the reference.
    EXPECT_EQ(btn->gameObject().GetComponent<Button>()->targetGraphic(), label);
    EXPECT_FALSE(btn->gameObject().GetComponent<Button>()->IsInteractable()) << "the window's group is off";
    // The label has no group of its own; the 0.5 comes from the window three levels up.
    EXPECT_FLOAT_EQ(GroupStateOf(label->gameObject()).alpha, 0.5f);
}

TEST_F(UiTemplateTest, CloneOfALiveWindowKeepsLayoutAndPointsAtItsOwnParts) {
    auto tpl = Parse(kWindow);
    ASSERT_TRUE(tpl);
    GameObject* win = Instantiate(*tpl, &canvas->gameObject().transform());
    RectTransform* root = win->transform().Find("Root")->gameObject().GetComponent<RectTransform>();
    // Moves Root away from the template's values, so a copy that went back to the template would
    // fail. Its rect becomes (205, 914, 400, 300).
    root->SetAnchoredPosition({30, -120});
    // Pointed at in code here, so the copy is tested apart from how files name references.
    Transform* btn = win->transform().Find("Root/btnNext");
    btn->gameObject().GetComponent<Button>()->SetTargetGraphic(btn->Find("label")->gameObject().GetComponent<Text>());

    GameObject* copy = Instantiate(*win, &canvas->gameObject().transform());
    RectTransform* copyRoot = copy->transform().Find("Root")->gameObject().GetComponent<RectTransform>();
    // Both windows hang under the same canvas, so equal layout means equal screen rects.
    EXPECT_EQ(copyRoot->ScreenRect(), root->ScreenRect());
    Transform* copyBtn = copy->transform().Find("Root/btnNext");
    Text* copyLabel = copyBtn->Find("label")->gameObject().GetComponent<Text>();
    // The reference has to be remapped to the copy's label; one copied as it stands would still
    // point into the first window.
    EXPECT_EQ(copyBtn->gameObject().GetComponent<Button>()->targetGraphic(), copyLabel);
    EXPECT_EQ(copyLabel->text(), "YOU WIN!");
}

TEST_F(UiTemplateTest, BadFieldValuesAreReportedWithTheirPath) {
    std::vector<std::string> errors;
    // Calls Template::Parse directly because the helper above would report the expected error as a
    // failure.
    auto tpl = Template::Parse(R"({"components": [{"type": "UiImage", "fillMethod": "Spiral"}]})", "ui/Win_Bad.json",
                               &errors);
    EXPECT_FALSE(tpl);
    // Stops the test here if there is no error, since errors[0] is read next.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("fillMethod"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
