/*
 * Drives the window manager through opening, closing, groups, animations and missing templates,
 * and compares a journal of hook names with the expected order. Probe windows append their hooks
 * to one static list. Before the interface root is made, the fixture empties that list, writes a
 * small JSON template for each window into a temporary folder and points the assets there. Tests
 * open or close windows by type or by name and run frames where a tween has to progress. The last
 * tests use the same kind of world for sprites, event listeners, child lookup and the single
 * interface root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/sprite.h"
#include "engine/core/trace.h"
#include "engine/ui/ui.h"
#include "game/ui/base_window_wrapper.h"
#include "game/ui/tool_mgr.h"
#include "game/ui/util.h"
#include "tests/game/ui/window_fixture.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

// A function-local static is built on first use, so it is ready whenever a hook runs. It outlives
// the single test, which is why SetUpContent clears it.
Lines& Hooks() {
    static Lines lines;
    return lines;
}

// Records every hook as "<Window>.<Hook>".
template <class Self>
class ProbeWindow : public BaseWindowWrapper<Self> {
public:
    void InitCtrl() override { Note("InitCtrl"); }
    void OnPreOpen() override { Note("OnPreOpen"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnPreClose() override { Note("OnPreClose"); }
    void OnClose() override {
        Note("OnClose");
        // The base class has close work of its own, so this override has to pass the call on after
        // noting it.
        BaseWindow::OnClose();
    }
    void InitMsg() override { Note("InitMsg"); }
    void ClearMsg() override { Note("ClearMsg"); }
    void InitBtn() override { Note("InitBtn"); }

private:
    // Self is the concrete window, so this one body writes "GroupA.OnOpen" for GroupA and
    // "PlainWin.OnOpen" for PlainWin.
    void Note(const char* hook) { Hooks().push_back(std::string(Self::kTypeName) + "." + hook); }
};

// The class name must equal the component type in the window's template. WindowJson writes the
// window's name there, so a window is added by one line here and one Window call in the fixture.
#define FF_PROBE_WINDOW(Name)                     \
    class Name : public ProbeWindow<Name> {       \
        FF_COMPONENT(Name)                        \
    };                                            \
    REGISTER_COMPONENT(Name)

FF_PROBE_WINDOW(PlainWin);
FF_PROBE_WINDOW(GroupA);
FF_PROBE_WINDOW(GroupB);
FF_PROBE_WINDOW(GroupZero);
FF_PROBE_WINDOW(ScaleWin);
FF_PROBE_WINDOW(AlphaWin);
FF_PROBE_WINDOW(BothWin);
FF_PROBE_WINDOW(PosWin);
FF_PROBE_WINDOW(CustomWin);
FF_PROBE_WINDOW(ModalWin);
FF_PROBE_WINDOW(TipsWin);
FF_PROBE_WINDOW(SystemWin);
FF_PROBE_WINDOW(CloseWin);

using Json = nlohmann::json;

// A window template: a full-screen root with the window's settings and a "Root" holding one
// small panel in the middle of the screen.
std::string WindowJson(const std::string& name, const Json& info, float scale = 1.0f) {
    // Anchors from 0 to 1 with a zero sizeDelta make the element as large as its parent.
    Json stretch = {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    Json windowInfo = info;
    windowInfo["type"] = "WindowInfo";
    // The braces matter: nlohmann::json turns a list into an object when each element is a pair
    // that starts with a string, and into an array otherwise. The panel takes raycasts, so that a
    // press on it does not reach what lies behind.
    Json panel = {{"name", "panel"},
                  {"components",
                   {{{"type", "RectTransform"}, {"sizeDelta", {200, 200}}},
                    {{"type", "UiImage"}, {"raycastTarget", true}}}}};
    Json root = {{"name", "Win_" + name},
                 {"scale", scale},
                 {"components", {stretch, windowInfo, {{"type", name}}}},
                 {"children", {{{"name", "Root"}, {"components", {stretch}}, {"children", {panel}}}}}};
    return root.dump(2);
}

class WindowMgrTest : public test::WindowFixture {
protected:
    void SetUpContent() override {
        // SetUp calls this before it creates the interface root, so UIRoot.json has to be in the
        // temporary folder and the asset root switched by the time this returns.
        Hooks().clear();
        for (const char* f : {"ui/UIRoot.json", "ui/Prefab/WindowClose.json", "ui/Prefab/WindowMask.json"}) {
            content.Copy(f);
        }
        // Empty settings leave the defaults, which the tests below rely on: group 0, the normal
        // canvas and no opening tween.
        Window("PlainWin", Json::object());
        Window("GroupA", {{"group", 2}});
        Window("GroupB", {{"group", 2}});
        Window("GroupZero", Json::object());
        Window("ScaleWin", {{"animType", "Scale"}});
        Window("AlphaWin", {{"animType", "Alpha"}});
        Window("BothWin", {{"animType", "ScaleAndAlpha"}});
        // The two heights differ from each other and from 0, so the test can tell which position
        // was applied.
        Window("PosWin", {{"animType", "Position"}, {"defaultPos", {0, 40, 0}}, {"openPos", {0, -900, 0}}});
        Window("CustomWin", {{"animType", "Custom"}});
        Window("ModalWin", {{"windowType", "Modal"}});
        Window("TipsWin", {{"windowType", "Tips"}});
        Window("SystemWin", {{"windowType", "System"}});
        Window("CloseWin", {{"closeOnEmpty", true}, {"mask", true}});
        // A template whose root carries no window component.
        content.Write("ui/Win_Bare.json", R"({"name": "Bare", "components": [{"type": "WindowInfo"}]})");
        engine::Assets::SetRoot(content.dir());
    }

    // The file name follows the path the manager loads from: window "PlainWin" is looked up as
    // ui/Win_PlainWin.
    void Window(const std::string& name, const Json& info) { content.Write("ui/Win_" + name + ".json", WindowJson(name, info)); }

    template <class T>
    T* Open() {
        // OpenWindow is not asked for a result; the window is fetched through its own singleton
        // afterwards.
        windows().OpenWindow<T>();
        return T::Instance();
    }

    test::TempContent content;
};

TEST_F(WindowMgrTest, OpeningRunsTheHooksInOrderAndASecondOpenChangesNothing) {
    PlainWin* w = Open<PlainWin>();
    ASSERT_NE(w, nullptr);
    // InitCtrl belongs to creation and the other four to opening. Without a tween InitBtn follows
    // in the same call, so no frame has to run.
    EXPECT_EQ(Hooks(), (Lines{"PlainWin.InitCtrl", "PlainWin.OnPreOpen", "PlainWin.InitMsg", "PlainWin.OnOpen",
                              "PlainWin.InitBtn"}));
    EXPECT_TRUE(w->hasOpen);
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_EQ(w->gameObject().name(), "Win_PlainWin");

    Hooks().clear();
    windows().OpenWindow<PlainWin>();
    EXPECT_TRUE(Hooks().empty());
    EXPECT_EQ(windows().openList, (Lines{"PlainWin"}));

    windows().CloseWindow<PlainWin>();
    EXPECT_EQ(Hooks(), (Lines{"PlainWin.ClearMsg", "PlainWin.OnPreClose", "PlainWin.OnClose"}));
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_TRUE(windows().openList.empty());
    Hooks().clear();
    windows().CloseWindow<PlainWin>();  // closing a closed window does nothing
    EXPECT_TRUE(Hooks().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WindowMgrTest, OpeningAWindowOfAGroupClosesTheOtherOneFirst) {
    Open<GroupA>();
    Open<GroupZero>();
    // Drops the hooks of the two openings above, so that the list below shows only what opening
    // GroupB causes.
    Hooks().clear();
    Open<GroupB>();
    // GroupB is created before GroupA is closed, but its OnPreOpen waits until GroupA has run all
    // its close hooks.
    EXPECT_EQ(Hooks(), (Lines{"GroupB.InitCtrl", "GroupA.ClearMsg", "GroupA.OnPreClose", "GroupA.OnClose",
                              "GroupB.OnPreOpen", "GroupB.InitMsg", "GroupB.OnOpen", "GroupB.InitBtn"}));
    // A group-0 window is left alone by other groups, and opening one closes nothing.
    EXPECT_EQ(windows().openList, (Lines{"GroupZero", "GroupB"}));
    Hooks().clear();
    // Asked for directly, 0 is a group like the others, and its open windows are closed.
    windows().CloseGroupWindow(0);
    EXPECT_EQ(Hooks(), (Lines{"GroupZero.ClearMsg", "GroupZero.OnPreClose", "GroupZero.OnClose"}));
    EXPECT_EQ(windows().openList, (Lines{"GroupB"}));
}

TEST_F(WindowMgrTest, ClosingANeverCreatedWindowCreatesItHiddenAndNothingElse) {
    // Closing looks the window up first, and the lookup creates it on demand. Only InitCtrl runs:
    // the close hooks need a window that was open.
    windows().CloseWindow<PlainWin>();
    EXPECT_EQ(Hooks(), (Lines{"PlainWin.InitCtrl"}));
    BaseWindow* w = windows().GetWindow("PlainWin");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_FALSE(w->hasOpen);
    EXPECT_TRUE(windows().openList.empty());
    EXPECT_EQ(w->transform().parent(), &root->normalCanvas->transform());
    EXPECT_EQ(PlainWin::Instance(), w);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WindowMgrTest, MissingTemplateOrScriptIsLoggedAndRememberedAsNoWindow) {
    windows().OpenWindow("Nope");
    // The first attempt logs three errors: the failed load, the missing resource and the failed
    // open. Later calls log only the last one, because the failed lookup is remembered.
    // CloseWindow reports with the same "open window" text.
    EXPECT_EQ(Errors(), (Lines{"Failed UIPrb_Local from ui/Win_Nope", "无法获得窗口Nope资源！",
                               "open window fail window is null Nope"}));
    logs.clear();
    windows().OpenWindow("Nope");  // not loaded again
    windows().CloseWindow("Nope");
    EXPECT_EQ(Errors(), (Lines{"open window fail window is null Nope", "open window fail window is null Nope"}));
    // The name stays in the list although there is no window behind it; this entry is what
    // prevents a second load.
    EXPECT_EQ(windows().allList.count("Nope"), 1u);

    logs.clear();
    // This template loads, but it has no component of type Bare, so the lookup fails at the script
    // and not at the resource.
    EXPECT_EQ(windows().GetWindow("Bare"), nullptr);
    EXPECT_EQ(Errors(), (Lines{"预制上没有挂对应的脚本:Bare"}));
    // The object made from the template must not stay behind in the scene.
    EXPECT_EQ(scene().Find("Win_Bare"), nullptr);
}

TEST_F(WindowMgrTest, EachWindowTypeHangsUnderItsCanvasAndOpeningPutsItInFront) {
    struct Case {
        const char* name;
        engine::Canvas* canvas;
    };
    for (Case c : {Case{"PlainWin", root->normalCanvas.get()}, Case{"ModalWin", root->modalCanvas.get()},
                   Case{"TipsWin", root->tipCanvas.get()}, Case{"SystemWin", root->systemCanvas.get()}}) {
        // GetWindow creates the window without opening it, which is enough to place it under its
        // canvas.
        BaseWindow* w = windows().GetWindow(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->transform().parent(), &c.canvas->transform()) << c.name;
    }
    // PlainWin was created in the loop above and GroupZero only here, so creation order alone
    // would leave GroupZero last. PlainWin is the last child because opening moved it there.
    Open<GroupZero>();
    Open<PlainWin>();
    auto& canvas = root->normalCanvas->transform();
    EXPECT_EQ(canvas.GetChild(canvas.childCount() - 1), &PlainWin::Instance()->transform());
}

TEST_F(WindowMgrTest, OpenAndCloseAreTraced) {
    std::filesystem::path file = content.dir() / "trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(file.string()));
    Open<PlainWin>();
    Open<PlainWin>();  // no second line: nothing opened
    windows().CloseWindow<PlainWin>();
    // Closing the trace first makes sure that its lines are in the file before it is read.
    engine::Trace::Close();
    std::ifstream in(file);
    Lines windowLines;
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["ev"] == "window") windowLines.push_back(j["name"].get<std::string>() + ":" + j["op"].get<std::string>());
    }
    EXPECT_EQ(windowLines, (Lines{"PlainWin:open", "PlainWin:close"}));
}

TEST_F(WindowMgrTest, ScaleWindowClosesHiddenAndReopensFromZero) {
    ScaleWin* w = Open<ScaleWin>();
    EXPECT_EQ(Hooks().back(), "ScaleWin.OnOpen");  // InitBtn waits for the tween
    // The tween takes half a second; 0.6 s leaves a margin for whole frames.
    RunFor(0.6f);
    EXPECT_EQ(Hooks().back(), "ScaleWin.InitBtn");

    Hooks().clear();
    windows().CloseWindow<ScaleWin>();
    EXPECT_FALSE(w->gameObject().activeSelf());  // hidden at once
    RunFor(0.6f);
    // OnClose comes twice with this animation, so the work a window does there has to bear being
    // repeated. The scale still reaches 0 below, so the tween goes on although the object is
    // hidden.
    EXPECT_EQ(Hooks(), (Lines{"ScaleWin.ClearMsg", "ScaleWin.OnPreClose", "ScaleWin.OnClose", "ScaleWin.OnClose"}));
    EXPECT_NEAR(w->transform().localScale().x, 0.0f, 1e-5f);

    Hooks().clear();
    Open<ScaleWin>();
    // Two frames are 1/30 s of a half-second tween. A scale between 0 and 0.5 shows that the
    // window grows from zero again and does not start at full size.
    RunFrames(2);
    float early = w->transform().localScale().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f);
    RunFor(0.5f);
    EXPECT_NEAR(w->transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(Hooks().back(), "ScaleWin.InitBtn");
}

TEST_F(WindowMgrTest, ReopeningDuringTheClosingTweenIsNotHiddenByIt) {
    ScaleWin* w = Open<ScaleWin>();
    RunFor(0.6f);
    windows().CloseWindow<ScaleWin>();
    // Stops 0.2 s into the half-second closing tween, with the scale on its way down.
    RunFor(0.2f);
    float mid = w->transform().localScale().x;
    Open<ScaleWin>();
    RunFrames(1);
    EXPECT_NEAR(w->transform().localScale().x, mid, 0.1f);  // continues from where the close left it
    // Long enough for both the rest of the closing tween and the whole opening one. If the close
    // still ran to its end, it would hide the window within this time.
    RunFor(0.6f);
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_TRUE(w->hasOpen);
    EXPECT_NEAR(w->transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(WindowMgrTest, OpeningTweenTakesHalfASecondOfRealTimeUnderSlowMotion) {
    engine::Time::SetTimeScale(0.1f);
    // Creating the window first allows its scale to be set to 0 before it opens. The template's
    // scale is 1, which would leave the first opening with no visible growth to measure.
    BaseWindow* w = windows().GetWindow("ScaleWin");
    w->transform().SetLocalScale(engine::Vec3(0.0f));
    windows().OpenWindow<ScaleWin>();
    // At a time scale of 0.1 these 0.45 s are only 0.045 s of game time. A tween that followed
    // game time would have hardly begun, yet the scale must be above 0.8.
    RunFor(0.45f);
    EXPECT_NE(Hooks().back(), "ScaleWin.InitBtn");
    EXPECT_GT(w->transform().localScale().x, 0.8f);
    RunFor(0.1f);
    EXPECT_EQ(Hooks().back(), "ScaleWin.InitBtn");
    // Both runs together are about 0.55 s of real time, or 0.055 s of game time.
    EXPECT_LT(engine::Time::time(), 0.1f);  // barely any game time went by
}

TEST_F(WindowMgrTest, AlphaWindowsFadeTheirGroupOpacity) {
    AlphaWin* w = Open<AlphaWin>();
    // The template has no CanvasGroup, so the one found here was added for the fade.
    auto* group = w->gameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    RunFor(0.6f);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-5f);
    EXPECT_EQ(Hooks().back(), "AlphaWin.InitBtn");
    windows().CloseWindow<AlphaWin>();
    EXPECT_FALSE(w->gameObject().activeSelf());
    RunFor(0.6f);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-5f);
    // As with the scale animation, OnClose is noted twice for one close.
    EXPECT_EQ(std::count(Hooks().begin(), Hooks().end(), "AlphaWin.OnClose"), 2);
}

TEST_F(WindowMgrTest, ScaleAndAlphaWindowStaysVisibleUntilItHasShrunk) {
    BothWin* w = Open<BothWin>();
    RunFor(0.6f);
    Hooks().clear();
    windows().CloseWindow<BothWin>();
    // 0.3 s is inside the half-second close: the first two hooks have run, but OnClose and hiding
    // wait for the tween to end. Scale-only and alpha-only windows are hidden at once instead.
    RunFor(0.3f);
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_EQ(Hooks(), (Lines{"BothWin.ClearMsg", "BothWin.OnPreClose"}));
    RunFor(0.3f);
    EXPECT_FALSE(w->gameObject().activeSelf());
    EXPECT_EQ(Hooks().back(), "BothWin.OnClose");
    EXPECT_NEAR(w->gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0.0f, 1e-5f);
}

TEST_F(WindowMgrTest, PositionWindowsJumpToTheirPositionsAndCustomIsReported) {
    PosWin* p = Open<PosWin>();
    // No frame has run, so the position was set directly. Opening uses defaultPos (40), and
    // closing uses openPos (-900).
    EXPECT_EQ(p->transform().localPosition().y, 40.0f);
    EXPECT_EQ(Hooks().back(), "PosWin.InitBtn");
    windows().CloseWindow<PosWin>();
    EXPECT_EQ(p->transform().localPosition().y, -900.0f);

    Hooks().clear();
    Open<CustomWin>();
    windows().CloseWindow<CustomWin>();
    // One error comes from opening and one from closing. The window still goes through its hooks,
    // InitBtn and OnClose included.
    EXPECT_EQ(Errors(), (Lines{"未实现", "未实现"}));
    EXPECT_NE(std::find(Hooks().begin(), Hooks().end(), "CustomWin.InitBtn"), Hooks().end());
    EXPECT_EQ(Hooks().back(), "CustomWin.OnClose");
}

TEST_F(WindowMgrTest, CloseAreaBehindTheContentClosesTheWindowThroughTheHooks) {
    CloseWin* w = Open<CloseWin>();
    engine::GameObject* maskGo = w->mask.get();
    engine::GameObject* closeGo = w->emptyClose.get();
    ASSERT_NE(maskGo, nullptr);
    ASSERT_NE(closeGo, nullptr);
    EXPECT_EQ(maskGo->name(), "Mask");
    EXPECT_EQ(closeGo->name(), "EmptyClose");
    // Later siblings lie in front. With the mask first and the close area second, the window's own
    // content stays above both and gets a press before the close area does.
    EXPECT_EQ(w->transform().GetChild(0), &maskGo->transform());
    EXPECT_EQ(w->transform().GetChild(1), &closeGo->transform());
    EXPECT_EQ(maskGo->layer(), w->gameObject().layer());

    // A press on the panel in the middle does not close; one beside it does.
    engine::EventSystem::Inject(engine::PointerEventKind::Click, {375, 667}, 0);
    // The point 375, 667 is the centre of the 750 x 1334 screen, where the panel's image takes the
    // press.
    EXPECT_TRUE(w->hasOpen);
    Hooks().clear();
    engine::EventSystem::Inject(engine::PointerEventKind::Click, {100, 1200}, 0);
    EXPECT_EQ(Hooks(), (Lines{"CloseWin.ClearMsg", "CloseWin.OnPreClose", "CloseWin.OnClose"}));
    EXPECT_TRUE(windows().openList.empty());
}

// Adds no content of its own, so these tests read the shipped assets.
class SetSpriteTest : public test::WindowFixture {};

TEST_F(SetSpriteTest, LoadsFromThePackAndReportsAMissingSprite) {
    engine::GameObject* go = scene().CreateObject("img", &root->normalCanvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    auto* image = go->AddComponent<engine::UiImage>();
    // The last argument resizes the element to the sprite's own size, which the sizeDelta check
    // below confirms.
    ToolMgr::SetSprite(image, "Lose", "UI", true);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name, "Lose");
    EXPECT_EQ(rt->sizeDelta(), engine::Vec2(image->sprite()->width(), image->sprite()->height()));

    logs.clear();
    ToolMgr::SetSprite(image, "NoSuchSprite");
    // A failed lookup clears the sprite set before and does not keep the old picture. The logged
    // path shows that the pack is UI when none is given.
    EXPECT_EQ(image->sprite(), nullptr);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back(), "setsprite is nullUI/NoSuchSprite");
    ToolMgr::SetSprite(nullptr, "Lose");  // nothing to set
}

class UtilTest : public test::WindowFixture {};

TEST_F(UtilTest, ListenersGoToTheFirstEntryOfTheirKindAndEntriesOutliveRemoval) {
    engine::GameObject* go = scene().CreateObject("src");
    auto* trigger = go->AddComponent<engine::EventTrigger>();
    int downs = 0;
    engine::PointerAction a([&](const engine::PointerEventData&) { ++downs; });
    engine::PointerAction b([&](const engine::PointerEventData&) { downs += 10; });
    Util::AddListener(trigger, engine::PointerEventKind::Down, a);
    Util::AddListener(trigger, engine::PointerEventKind::Up, a);
    Util::AddListener(trigger, engine::PointerEventKind::Down, b);
    // Three calls make two entries: the second Down listener joins the existing Down entry, which
    // then has two listeners.
    ASSERT_EQ(trigger->triggers().size(), 2u);
    EXPECT_EQ(trigger->triggers()[0].callback.ListenerCount(), 2u);

    Util::RemoveListener(trigger, engine::PointerEventKind::Down, a);
    Util::RemoveListener(trigger, engine::PointerEventKind::Down, b);
    // Removing the last listener leaves an empty entry, so the indexes of the others stay valid.
    // Action a was also added for Up and remains there, since removal looks at the kind as well.
    EXPECT_EQ(trigger->triggers().size(), 2u);
    EXPECT_EQ(trigger->triggers()[0].callback.ListenerCount(), 0u);
    EXPECT_EQ(trigger->triggers()[1].callback.ListenerCount(), 1u);
    Util::AddListener(nullptr, engine::PointerEventKind::Down, a);  // no source: nothing
}

TEST_F(UtilTest, ChildControlsByPathAndMissingComponents) {
    engine::GameObject* top = scene().CreateObject("top");
    engine::GameObject* leaf = scene().CreateObject("leaf", &scene().CreateObject("mid", &top->transform())->transform());
    auto* text = leaf->AddComponent<engine::Text>();
    // The path starts below the object passed in, so "top" is not part of it.
    EXPECT_EQ(Util::GetChildControl<engine::Text>(top, "mid/leaf"), text);
    // An existing child without the component and a path that leads nowhere both give null; a
    // caller cannot tell them apart.
    EXPECT_EQ(Util::GetChildControl<engine::Text>(top, "mid"), nullptr);
    EXPECT_EQ(Util::GetChildControl<engine::Text>(top, "mid/none"), nullptr);
    // Asking for a GameObject returns the child itself, not a component on it.
    EXPECT_EQ(Util::GetChildControl<engine::GameObject>(top, "mid/leaf"), leaf);
    // An existing component is returned and no second one is added.
    EXPECT_EQ(Util::AddMissingComponent<engine::Text>(leaf), text);
    // A component can be passed in place of its object. The new group lands on leaf, as the next
    // lookup through leaf finds the same one.
    auto* group = Util::AddMissingComponent<engine::CanvasGroup>(text);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Util::AddMissingComponent<engine::CanvasGroup>(leaf), group);
}

class UIRootTest : public test::WindowFixture {};

TEST_F(UIRootTest, ASecondRootDestroysItself) {
    engine::GameObject* second = scene().CreateObject("second");
    // The raw pointer is left dangling once the object is destroyed; the Ref turns false and can
    // still be tested.
    engine::Ref<engine::GameObject> ref(second);
    second->AddComponent<UIRootTwoD>();
    // No frame has run since AddComponent, so the second root is gone by the time that call
    // returns.
    EXPECT_FALSE(ref);
    EXPECT_EQ(UIRootTwoD::Instance(), root);
    EXPECT_EQ(Errors(), (Lines{" UIRoot2D Already Awaked !!! "}));
    // With a root in place, CreateDefault returns it and builds no other.
    EXPECT_EQ(UIRootTwoD::CreateDefault(), root);
}

}  // namespace
}  // namespace game
