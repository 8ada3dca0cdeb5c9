/*
 * Feeds pointer events into the event system and checks which elements receive them, in what order
 * and with what data. Most tests lay out elements on a canvas, inject events through Send and
 * compare the fixture's journal, which records each delivery as "name:Kind". Positions are mostly
 * given through Px as canvas units from the centre. A press picks its owner by raycast, later
 * drags and the release go to that owner, and a click needs the release to land on it too. Buttons
 * built without a journal are judged by their own click counters and pressed state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/any_json.h"
#include "engine/core/log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

using test::UiFixture;
using Lines = std::vector<std::string>;

// Calls that leave the id at its default all speak for the same pointer, so a Down and a later Up
// sent this way belong together.
void Send(PointerEventKind kind, Vec2 pos, int id = -1) { EventSystem::Inject(kind, pos, id); }

class EventRoutingTest : public UiFixture {};

TEST_F(EventRoutingTest, FrontMostElementTakesThePress) {
    GameObject* back = Target("back", &canvas->gameObject(), {0, 0}, {200, 200});
    Target("front", &canvas->gameObject(), {50, 0}, {200, 200});
    // The front element spans x -50 to 150 and the back one -100 to 100. Both cover 60, while only
    // the back one covers -90.
    Send(PointerEventKind::Down, Px(60, 0));
    Send(PointerEventKind::Up, Px(60, 0));
    Send(PointerEventKind::Down, Px(-90, 0));  // only the back one covers this point
    // A release over the pressed element yields Up first and Click after it; handlers may rely on
    // that order.
    EXPECT_EQ(journal.lines, (Lines{"front:Down", "front:Up", "front:Click", "back:Down"}));

    // Sibling order is draw order: moving the back one last puts it in front.
    Send(PointerEventKind::Up, Px(-90, 0));
    journal.lines.clear();
    // Changes nothing but the sibling order. The same point that went to the front element before
    // now goes to this one.
    back->transform().SetAsLastSibling();
    Send(PointerEventKind::Down, Px(60, 0));
    EXPECT_EQ(journal.lines, (Lines{"back:Down"}));
}

TEST_F(EventRoutingTest, HigherCanvasLayerWinsWhateverTheCreationOrder) {
    Canvas* system = MakeCanvas("System", CanvasLayer::System);
    Canvas* modal = MakeCanvas("Modal", CanvasLayer::Modal);
    // Shares its layer with the canvas above, so the order of 5 has to decide between the two. Its
    // target is also created before the plain modal one, which rules out creation order as the
    // reason it wins.
    Canvas* modalTop = MakeCanvas("ModalTop", CanvasLayer::Modal, 5);
    Target("normal", &canvas->gameObject(), {0, 0}, {100, 100});
    Target("modalTop", &modalTop->gameObject(), {0, 0}, {100, 100});
    Target("modal", &modal->gameObject(), {0, 0}, {100, 100});
    // Sits 300 units up, clear of the centre, so that the first press is decided among the other
    // canvases.
    Target("system", &system->gameObject(), {0, 300}, {100, 100});
    // An injected Click plays out as a whole press: Down, Up and then Click. That is why the first
    // journal line is a Down.
    Send(PointerEventKind::Click, Px(0, 0));
    EXPECT_EQ(journal.lines.front(), "modalTop:Down");
    journal.lines.clear();
    Send(PointerEventKind::Down, Px(0, 300));
    EXPECT_EQ(journal.lines, (Lines{"system:Down"}));
}

TEST_F(EventRoutingTest, OnALandscapeScreenPressesMapToTheCentredCanvas) {
    Screen::SetSize(900, 600);  // 0.45 pixels a unit, the canvas from x 281.25 to 618.75
    GameObject* corner = Target("corner", &canvas->gameObject(), {0, 0}, {100, 100});
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetAnchoredPosition({-50, -50});  // the canvas's top-right 100 x 100 units
    Target("centre", &canvas->gameObject(), {0, 0}, {200, 200});
    // At 0.45 pixels a unit, 50 units are 22.5 pixels, so this is the middle of the 100-unit
    // corner element. These positions are raw pixels and bypass Px.
    Send(PointerEventKind::Click, {618.75f - 22.5f, 600 - 22.5f});  // 50 units in from the corner
    // 40 pixels are about 88.9 units, just inside the 100 units from the centre element's middle
    // to its edge. Treating pixels as units, or the canvas as filling the screen, would shift
    // these hits.
    Send(PointerEventKind::Click, {450 + 40, 300 - 40});            // 89 units from the centre
    Send(PointerEventKind::Click, {880, 580});                      // the world beside the canvas
    Send(PointerEventKind::Click, {630, 590});                      // just right of the canvas
    EXPECT_EQ(journal.lines, (Lines{"corner:Down", "corner:Up", "corner:Click", "centre:Down", "centre:Up",
                                    "centre:Click"}));
}

// What hides an element in front from the pointer, so the one behind gets the press.
struct PassThroughCase {
    const char* name;
    // A plain function pointer, so the lambdas can't capture anything; the canvas case has to
    // reach the scene through Scene::Current().
    void (*hide)(GameObject& front);
};

class PassThroughTest : public UiFixture, public testing::WithParamInterface<PassThroughCase> {};

TEST_P(PassThroughTest, HiddenElementLetsThePressReachTheOneBehind) {
    Target("back", &canvas->gameObject(), {0, 0}, {200, 200});
    // Made second with the same rectangle, so it would take the press if the hiding step had no
    // effect.
    GameObject* front = Target("front", &canvas->gameObject(), {0, 0}, {200, 200});
    GetParam().hide(*front);
    Send(PointerEventKind::Down, Px(10, 10));
    EXPECT_EQ(journal.lines, (Lines{"back:Down"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassThroughTest,
    testing::Values(
        PassThroughCase{"Inactive", [](GameObject& o) { o.SetActive(false); }},
        PassThroughCase{"ImageDisabled", [](GameObject& o) { o.GetComponent<UiImage>()->SetEnabled(false); }},
        PassThroughCase{"NoRaycastTarget", [](GameObject& o) { o.GetComponent<UiImage>()->SetRaycastTarget(false); }},
        PassThroughCase{"GroupNotBlocking",
                        [](GameObject& o) { o.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
        PassThroughCase{"ScaledToZero", [](GameObject& o) { o.transform().SetLocalScale(Vec3(0)); }},
        PassThroughCase{"CanvasDisabled",
                        [](GameObject& o) {
                            // The front one moves to a canvas of its own above, which is then switched off.
                            GameObject* top = Scene::Current().CreateObject("Top");
                            top->AddComponent<Canvas>()->SetLayer(CanvasLayer::Tips);
                            // False keeps the local placement, so the element still covers the
                            // pressed point under its new canvas, and only the disabled canvas can
                            // explain a miss.
                            o.transform().SetParent(&top->transform(), false);
                            top->GetComponent<Canvas>()->SetEnabled(false);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventRoutingTest, NonInteractableElementTakesNothingAndBlocksWhatIsBehind) {
    Target("back", &canvas->gameObject(), {0, 0}, {300, 300});
    // Built with Element and not Target, so it writes nothing to the journal. Any line there must
    // come from the element behind it.
    GameObject* front = &Element("button", &canvas->gameObject(), {0, 0}, {100, 100})->gameObject();
    front->AddComponent<UiImage>();
    Button* button = front->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener(UiAction<>([&clicks] { ++clicks; }));
    button->SetInteractable(false);
    Send(PointerEventKind::Click, Px(0, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->pressed());
    EXPECT_TRUE(journal.lines.empty()) << "the press must not fall through to the element behind";

    button->SetInteractable(true);
    // Interaction and blocking are separate group switches. Interaction off makes the button deaf
    // yet still blocks what is behind it, while SetBlocksRaycasts(false) in the pass-through cases
    // lets the press through.
    front->AddComponent<CanvasGroup>()->SetInteractable(false);
    Send(PointerEventKind::Click, Px(0, 0));
    EXPECT_EQ(clicks, 0) << "a group with interaction off switches its buttons off";
    EXPECT_TRUE(journal.lines.empty());

    front->GetComponent<CanvasGroup>()->SetInteractable(true);
    Send(PointerEventKind::Click, Px(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, DragOrUpWithoutADownGoesNowhere) {
    Target("pad", &canvas->gameObject(), {0, 0}, {400, 400});
    Send(PointerEventKind::Drag, Px(0, 0));
    Send(PointerEventKind::Drag, Px(30, 0));
    Send(PointerEventKind::Up, Px(30, 0));
    EXPECT_TRUE(journal.lines.empty());
    // An unmatched drag or release must not leave a press entry behind, or later events of that
    // pointer would find a false owner.
    EXPECT_EQ(EventSystem::Current().PressedCount(), 0u);
}

TEST_F(EventRoutingTest, PressOwnerGetsDragsAndUpOutsideItWithDeltas) {
    Target("pad", &canvas->gameObject(), {0, 0}, {100, 100});
    Target("other", &canvas->gameObject(), {300, 0}, {100, 100});
    Send(PointerEventKind::Down, Px(0, 0), 3);
    // A drag to the position the pointer already has is dropped, so the journal holds two drags
    // for the three sent.
    Send(PointerEventKind::Drag, Px(0, 0), 3);  // no movement: no drag
    Send(PointerEventKind::Drag, Px(200, 0), 3);
    Send(PointerEventKind::Drag, Px(300, 10), 3);  // over "other" now
    Send(PointerEventKind::Up, Px(300, 10), 3);
    EXPECT_EQ(journal.lines, (Lines{"pad:Down", "pad:Drag", "pad:Drag", "pad:Up"})) << "no click: released elsewhere";
    const PointerEventData& last = journal.events.back();
    EXPECT_EQ(last.pointerId, 3);
    EXPECT_EQ(last.pressPosition, Px(0, 0));
    // The delta runs from the previous event, (200, 0) to (300, 10), and not from the press. The
    // press position stays at the original point throughout, even in the final Up.
    EXPECT_EQ(journal.events[2].delta, Vec2(100, 10));
    EXPECT_EQ(journal.events[2].position, Px(300, 10));
    EXPECT_EQ(last.pressTarget.get(), scene().Find("pad"));
}

TEST_F(EventRoutingTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    auto makeButton = [&](const char* name, Vec2 pos, int* clicks) {
        GameObject* o = &Element(name, &canvas->gameObject(), pos, {100, 100})->gameObject();
        o->AddComponent<UiImage>();
        o->AddComponent<Button>()->onClick().AddListener(UiAction<>([clicks] { ++*clicks; }));
        return o;
    };
    int a = 0, b = 0;
    makeButton("a", {-200, 0}, &a);
    makeButton("b", {200, 0}, &b);
    // Pressed on a, released on b; then pressed on nothing, released on a; then a proper click.
    Send(PointerEventKind::Down, Px(-200, 0));
    Send(PointerEventKind::Up, Px(200, 0));
    Send(PointerEventKind::Down, Px(0, 400));
    Send(PointerEventKind::Up, Px(-200, 0));
    EXPECT_EQ(a + b, 0);
    Send(PointerEventKind::Down, Px(-200, 0));
    // The button reaches 50 units from its middle each way, so a shift of 20 stays inside and the
    // release still makes a click.
    Send(PointerEventKind::Drag, Px(-180, 20));  // wandering inside the button is fine
    Send(PointerEventKind::Up, Px(-180, 20));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(EventRoutingTest, PressOnAChildWithoutHandlerReachesTheParentHandler) {
    GameObject* parent = Target("panel", &canvas->gameObject(), {0, 0}, {400, 400});
    GameObject* icon = &Element("icon", parent, {100, 100}, {50, 50})->gameObject();
    // The image makes the icon hittable, but it has no handler. The raycast still reports the icon
    // as the thing hit, and delivery then climbs to the panel.
    icon->AddComponent<UiImage>();
    Send(PointerEventKind::Down, Px(100, 100));
    EXPECT_EQ(journal.lines, (Lines{"panel:Down"}));
    EXPECT_EQ(EventSystem::Current().Raycast(Px(100, 100)), icon);
}

TEST_F(EventRoutingTest, RotatedElementIsHitInsideItsOwnRectangleOnly) {
    GameObject* bar = Target("bar", &canvas->gameObject(), {0, 0}, {200, 20});
    bar->transform().SetLocalEulerAngles({0, 0, 90});  // now a vertical bar
    // After the quarter turn the bar covers about x -10 to 10 and y -100 to 100. The point (0, 90)
    // is now inside, and (90, 0), which the unturned bar would cover, is outside.
    EXPECT_EQ(EventSystem::Current().Raycast(Px(0, 90)), bar);
    EXPECT_EQ(EventSystem::Current().Raycast(Px(90, 0)), nullptr);
}

TEST_F(EventRoutingTest, PointersAreIndependent) {
    Target("left", &canvas->gameObject(), {-200, 0}, {100, 100});
    Target("right", &canvas->gameObject(), {200, 0}, {100, 100});
    Send(PointerEventKind::Down, Px(-200, 0), 1);
    Send(PointerEventKind::Down, Px(200, 0), 2);
    Send(PointerEventKind::Drag, Px(-190, 0), 1);
    Send(PointerEventKind::Up, Px(200, 0), 2);
    EXPECT_EQ(journal.lines, (Lines{"left:Down", "right:Down", "left:Drag", "right:Up", "right:Click"}));
    // Pointer 2 has finished its click, yet pointer 1 is still down: press state is kept per id,
    // and one release must not clear the other.
    EXPECT_TRUE(EventSystem::Current().IsPointerDown(1));
}

TEST_F(EventRoutingTest, SecondDownWithoutUpCancelsTheFirstPress) {
    GameObject* o = &Element("button", &canvas->gameObject(), {0, 0}, {100, 100})->gameObject();
    o->AddComponent<UiImage>();
    Button* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener(UiAction<>([&clicks] { ++clicks; }));
    Send(PointerEventKind::Down, Px(0, 0));
    // Same pointer id, empty spot. The new press replaces the old one, so the button drops its
    // pressed look and the release over it below completes no click.
    Send(PointerEventKind::Down, Px(0, 400));  // the release of the first press was lost
    EXPECT_FALSE(button->pressed());
    Send(PointerEventKind::Up, Px(0, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, TargetDestroyedOrHiddenWhilePressedGetsNothingMore) {
    GameObject* pad = Target("pad", &canvas->gameObject(), {0, 0}, {100, 100});
    Send(PointerEventKind::Down, Px(0, 0));
    // Hiding the owner drops the drag that follows. After DestroyImmediate further down, the pad
    // pointer must not be used, while the events still sent for that press must find no receiver.
    pad->SetActive(false);
    Send(PointerEventKind::Drag, Px(10, 0));
    pad->SetActive(true);
    scene().DestroyImmediate(pad);
    Send(PointerEventKind::Drag, Px(20, 0));
    Send(PointerEventKind::Up, Px(20, 0));
    EXPECT_EQ(journal.lines, (Lines{"pad:Down"}));
}

TEST_F(EventRoutingTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    GameObject* pad = Target("pad", &canvas->gameObject(), {0, 0}, {100, 100});
    pad->GetComponent<EventTrigger>()->AddListener(
        PointerEventKind::Down, PointerAction([](const PointerEventData&) { throw std::runtime_error("boom"); }));
    // The button sits on the same object as the throwing listener and handles the same Down. Its
    // pressed state shows that delivery went on after the exception, and the log must name both
    // the error and the object.
    Button* b = pad->AddComponent<Button>();
    std::vector<std::string> errors;
    Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Send(PointerEventKind::Down, Px(0, 0));
    EXPECT_TRUE(b->pressed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NE(errors[0].find("pad"), std::string::npos);
}

TEST_F(EventRoutingTest, DevicePointersFromMouseAndTouchTakeTheSamePath) {
    Target("pad", &canvas->gameObject(), {0, 0}, {100, 100});
    InputFrame frame;
    // The entries are handled in order within one frame. Move becomes Drag only for a pointer that
    // is down, so the first entry of finger 7 yields nothing, and its release at x 500 is outside
    // the pad and yields Up without Click.
    frame.pointers = {{PointerPhase::Down, kMousePointerId, Px(0, 0)},
                      {PointerPhase::Move, kMousePointerId, Px(5, 0)},
                      {PointerPhase::Up, kMousePointerId, Px(5, 0)},
                      {PointerPhase::Move, 7, Px(5, 5)},  // a finger moving that never went down
                      {PointerPhase::Down, 7, Px(5, 5)},
                      {PointerPhase::Up, 7, Px(500, 5)}};
    EventSystem::Current().Process(frame);
    EXPECT_EQ(journal.lines, (Lines{"pad:Down", "pad:Drag", "pad:Up", "pad:Click", "pad:Down", "pad:Up"}));
    EXPECT_EQ(journal.events[4].pointerId, 7);
}

TEST_F(EventRoutingTest, ButtonShowsPressedAndDisabledTints) {
    GameObject* o = &Element("button", &canvas->gameObject(), {0, 0}, {100, 100})->gameObject();
    UiImage* image = o->AddComponent<UiImage>();
    Button* button = o->AddComponent<Button>();
    Send(PointerEventKind::Down, Px(0, 0));
    // No frame runs between event and check, so the tint has to change while the event is being
    // handled, not on a later update.
    EXPECT_EQ(image->tint(), button->pressedColor());
    Send(PointerEventKind::Up, Px(0, 0));
    EXPECT_EQ(image->tint(), button->normalColor());
    button->SetInteractable(false);
    EXPECT_EQ(image->tint(), button->disabledColor());
}

TEST_F(EventRoutingTest, ListenersRemovedByAFreshlyBuiltEqualAction) {
    struct Window : Component {
        int downs = 0;
        void OnDown(const PointerEventData&) { ++downs; }
    };
    GameObject* pad = Target("pad", &canvas->gameObject(), {0, 0}, {100, 100});
    Window* w = pad->AddComponent<Window>();
    EventTrigger* trigger = pad->GetComponent<EventTrigger>();
    trigger->AddListener(PointerEventKind::Down, PointerAction(w, &Window::OnDown));
    Send(PointerEventKind::Click, Px(0, 0));
    // The action is built anew, so removal has to match on the object and method it holds and not
    // on its identity. Window code can then unsubscribe without storing the action.
    trigger->RemoveListener(PointerEventKind::Down, PointerAction(w, &Window::OnDown));
    Send(PointerEventKind::Click, Px(0, 0));
    EXPECT_EQ(w->downs, 1);
    EXPECT_EQ(trigger->triggers().size(), 4u) << "entries stay, even when emptied";
}

TEST_F(EventRoutingTest, WorldSpaceCanvasesTakeNoPointerEvents) {
    canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    // Far larger than the screen, so an empty journal can't be put down to a missed position; the
    // render mode alone has to keep the press away.
    Target("bar", &canvas->gameObject(), {0, 0}, {100000, 100000});
    Send(PointerEventKind::Down, Px(0, 0));
    EXPECT_TRUE(journal.lines.empty());
}

TEST(PointerEventDataTest, TraceShowsWhatTheEventCarried) {
    PointerEventData e;
    e.kind = PointerEventKind::Drag;
    e.pointerId = 2;
    e.position = {10, 20};
    e.delta = {1, -1};
    // The event travels inside a std::any, so the conversion has to be found from the type held at
    // run time. The kind comes out as its name, and the position as a two-number array.
    nlohmann::json j = AnyJson::ToJson(std::any(e));
    EXPECT_EQ(j["kind"], "Drag");
    EXPECT_EQ(j["id"], 2);
    EXPECT_EQ(j["pos"], nlohmann::json({10.0, 20.0}));
}

}  // namespace
}  // namespace engine
