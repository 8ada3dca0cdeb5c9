/*
 * Opens the game's windows through the fixture's windows(), presses them with taps or injected
 * pointer events, and checks sprites, texts, stored settings and bus messages. A press reaches a
 * window's handler, which posts on Send, where a Bus object built beforehand records the
 * arguments; posts made before the Bus exists are not seen. Rewards and tweens need frames to run
 * between the press and the check. The ad mode, the level, the save directory and the stored
 * switches live in shared singletons or static stores, so each test sets the values it depends on
 * before the step that reads them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/sprite.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/root/game_state_mgr.h"
#include "game/core/send.h"
#include "game/data/local_save.h"
#include "game/sdk/ad_manager.h"
#include "game/sdk/sdk_bundle.h"
#include "game/ui/battle_window.h"
#include "game/ui/game_over_window.h"
#include "game/ui/loading_window.h"
#include "game/ui/main_window.h"
#include "game/ui/setting_window.h"
#include "tests/game/ui/window_fixture.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

// Stands in for the managers that listen on the bus: one probe per watched type records the
// argument arrays of its posts.
class Bus {
public:
    explicit Bus(std::initializer_list<SendType> types) {
        for (SendType t : types) {
            // Each probe sits in its own heap block because Listen is handed its address: when the
            // vector grows, the pointers move but the probes stay where they are.
            probes_.push_back(std::make_unique<Probe>(Probe{t, {}}));
            Send::RegisterMsg(t, Listen(probes_.back().get(), &Probe::On));
        }
    }
    // Unregisters with the same object and method pair that was registered. Without this, a post
    // after the test's Bus is gone would reach a destroyed probe.
    ~Bus() {
        for (auto& p : probes_) Send::UnregisterMsg(p->type, Listen(p.get(), &Probe::On));
    }
    // Returns the live list, not a copy, so a reference kept by a test also shows later posts. A
    // type that was not given to the constructor yields an empty list, exactly like a watched type
    // without posts.
    const std::vector<Args>& Of(SendType t) const {
        for (auto& p : probes_) {
            if (p->type == t) return p->posts;
        }
        // Static, so the returned reference stays valid after the call.
        static const std::vector<Args> none;
        return none;
    }

private:
    struct Probe {
        SendType type;
        std::vector<Args> posts;
        // Keeps a copy of the arguments, so a test can read them after the send has returned.
        void On(const Args& args) { posts.push_back(args); }
    };
    std::vector<std::unique_ptr<Probe>> probes_;
};

// A null image and an image without a sprite both give "", so a missing picture shows up as a
// failed comparison instead of a crash.
std::string SpriteName(const engine::UiImage* image) { return image && image->sprite() ? image->sprite()->name : ""; }

// Adds nothing to the fixture; it names the suite and is the base of the two fixtures below that
// open a window in SetUp.
class GameWindowsTest : public test::WindowFixture {};

TEST_F(GameWindowsTest, EveryWindowTemplateBuildsCleanlyWithAGroupTheStatesClose) {
    struct Case {
        const char* name;
        int group;
    };
    // The name serves both as the lookup key and as the expected WindowName. Groups 1 to 4 each
    // belong to one window here, while SettingWindow has group 0.
    for (Case c : {Case{"LoadingWindow", 1}, Case{"MainWindow", 2}, Case{"BattleWindow", 3},
                   Case{"GameOverWindow", 4}, Case{"SettingWindow", 0}}) {
        BaseWindow* w = windows().GetWindow(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->WindowName(), c.name);
        EXPECT_EQ(w->windowInfo()->group, c.group) << c.name;
        EXPECT_NE(w->transform().Find("Root"), nullptr) << c.name;
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // logged errors.
    EXPECT_EQ(Errors(), Lines{});
}

TEST_F(GameWindowsTest, MainWindowOffersTheThreeBonusesInOrder) {
    windows().OpenWindow<MainWindow>();
    MainWindow* w = MainWindow::Instance();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->bonusItemViewList.size(), 3u);
    // The bonus tests below address cards by this position: 0 is Invulnerability, 1
    // IncreasingGloves, 2 RandomWeapon.
    const BonusType order[] = {BonusType::Invulnerability, BonusType::IncreasingGloves, BonusType::RandomWeapon};
    for (size_t i = 0; i < 3; ++i) {
        const BonusItemView& v = *w->bonusItemViewList[i];
        EXPECT_EQ(v.CurBonusType(), order[i]);
        EXPECT_EQ(v.State(), BonusState::None);
        EXPECT_EQ(SpriteName(v.imgBG.get()), "bgUnChoose");
        EXPECT_TRUE(v.adGO->activeSelf());
        EXPECT_FALSE(v.activeGO->activeSelf());
        EXPECT_TRUE(v.btnAD->enabled());
    }
}

// Starts each test with the main window open and ads in Instant mode; a test that wants no reward
// changes the mode in its own body.
class MainWindowBonusTest : public GameWindowsTest {
protected:
    void SetUp() override {
        GameWindowsTest::SetUp();
        AdManager::SetMode(AdMode::Instant);
        windows().OpenWindow<MainWindow>();
        w = MainWindow::Instance();
        ASSERT_NE(w, nullptr);
        RunFrames(1);  // lays the window out
    }
    // Refers into the window's own list. The tests use it after CloseWindow too, so they rely on a
    // closed window keeping its cards.
    BonusItemView& Offer(int i) { return *w->bonusItemViewList[static_cast<size_t>(i)]; }

    MainWindow* w = nullptr;
};

TEST_F(MainWindowBonusTest, RewardForTheSecondOfferWithdrawsTheOthers) {
    Bus bus({SendType::BeforeBattleBonus});
    Tap(Offer(1).btnAD->gameObject());
    EXPECT_EQ(Offer(1).State(), BonusState::None);  // the reward arrives on a later frame
    RunFrames(2);

    const auto& posts = bus.Of(SendType::BeforeBattleBonus);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Arg<BonusType>(posts[0], 0), BonusType::IncreasingGloves);
    EXPECT_EQ(Offer(1).State(), BonusState::Use);
    EXPECT_TRUE(Offer(1).activeGO->activeSelf());
    EXPECT_FALSE(Offer(1).adGO->activeSelf());
    EXPECT_EQ(SpriteName(Offer(1).imgBG.get()), "bgChoose");
    for (int i : {0, 2}) {
        EXPECT_EQ(Offer(i).State(), BonusState::NotUse) << i;
        EXPECT_FALSE(Offer(i).btnAD->enabled()) << i;
        EXPECT_FALSE(Offer(i).adGO->activeSelf()) << i;
        EXPECT_EQ(SpriteName(Offer(i).imgBG.get()), "bgUnChoose") << i;
    }

    // Presses on taken or withdrawn offers are ignored.
    Offer(0).OnBtnADClick();
    // Card 0's button is disabled by now, so a tap would not show whether the handler itself
    // refuses. Calling it directly does.
    Offer(1).OnBtnADClick();
    // Gives a wrongly requested reward the same two frames the real one needed, so that it would
    // be counted below.
    RunFrames(2);
    EXPECT_EQ(posts.size(), 1u);

    // The next visit offers all three again.
    windows().CloseWindow<MainWindow>();
    EXPECT_FALSE(Offer(1).ItemGO()->activeSelf());
    windows().OpenWindow<MainWindow>();
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(Offer(i).State(), BonusState::None) << i;
        EXPECT_TRUE(Offer(i).btnAD->enabled()) << i;
        EXPECT_TRUE(Offer(i).ItemGO()->activeSelf()) << i;
    }
}

// The green pill under a card is part of the card's button: pressing it takes that bonus.
TEST_F(MainWindowBonusTest, PressingTheFreePillTakesTheCardsBonus) {
    Bus bus({SendType::BeforeBattleBonus});
    Tap(*Offer(2).adGO);
    RunFrames(2);
    ASSERT_EQ(bus.Of(SendType::BeforeBattleBonus).size(), 1u);
    EXPECT_EQ(Arg<BonusType>(bus.Of(SendType::BeforeBattleBonus)[0], 0), BonusType::RandomWeapon);
    EXPECT_EQ(Offer(2).State(), BonusState::Use);
    // Once withdrawn, a press on another card's pill does nothing.
    Tap(*Offer(0).adGO);
    RunFrames(2);
    EXPECT_EQ(bus.Of(SendType::BeforeBattleBonus).size(), 1u);
    EXPECT_EQ(Offer(0).State(), BonusState::NotUse);
}

TEST_F(MainWindowBonusTest, TheGearOpensTheSettingsWhoseSwitchesFlipTheStoredValues) {
    ASSERT_TRUE(w->btnSetting);
    Tap(w->btnSetting->gameObject());
    SettingWindow* s = SettingWindow::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hasOpen);
    RunFor(0.6f);  // the opening tween
    ASSERT_TRUE(s->btnMusic && s->btnVibrate);
    // Reads the sprite from the image on the button's own object, which is where the switch shows
    // its state.
    auto image = [](const engine::Ref<engine::Button>& b) {
        return SpriteName(b->gameObject().GetComponent<engine::UiImage>());
    };
    // Both switches have to start on, because the presses below count from there: one press on
    // music ends at off.
    EXPECT_EQ(image(s->btnMusic), "switchOn");
    EXPECT_EQ(image(s->btnVibrate), "switchOn");

    Tap(s->btnMusic->gameObject());
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_EQ(image(s->btnMusic), "switchOff");
    // Three presses go off, on, off, so the switch is shown to flip both ways and still ends at a
    // stored 0. The default of -1 tells a key that was never written from that 0.
    Tap(s->btnVibrate->gameObject());
    Tap(s->btnVibrate->gameObject());
    Tap(s->btnVibrate->gameObject());
    EXPECT_EQ(LocalSave::GetInt("OpenVirate", -1), 0);
    EXPECT_EQ(image(s->btnVibrate), "switchOff");

    // Reopened, the window shows what is stored.
    windows().CloseWindow<SettingWindow>();
    RunFor(0.6f);
    // Changed behind the window's back while it is closed, so "switchOn" after reopening can only
    // come from reading the store again. Vibrate was not touched and stays off.
    LocalSave::SetBool("OpenMusic", true);
    windows().OpenWindow<SettingWindow>();
    EXPECT_EQ(image(s->btnMusic), "switchOn");
    EXPECT_EQ(image(s->btnVibrate), "switchOff");
}

TEST_F(MainWindowBonusTest, WithoutARewardTheOfferStaysAvailable) {
    // Replaces the Instant mode from SetUp before the tap that asks for the ad.
    AdManager::SetMode(AdMode::None);
    Bus bus({SendType::BeforeBattleBonus});
    Tap(Offer(0).btnAD->gameObject());
    // One frame more than the two in which the other tests receive their reward.
    RunFrames(3);
    EXPECT_TRUE(bus.Of(SendType::BeforeBattleBonus).empty());
    EXPECT_EQ(Offer(0).State(), BonusState::None);
    EXPECT_TRUE(Offer(0).btnAD->enabled());
}

TEST_F(MainWindowBonusTest, ARewardAfterTheWindowClosedStillGrantsTheBonus) {
    Bus bus({SendType::BeforeBattleBonus});
    Tap(Offer(2).btnAD->gameObject());
    // Closes the window between the tap and the reward, which comes on a later frame. The post
    // must still carry the bonus of the tapped card.
    windows().CloseWindow<MainWindow>();
    RunFrames(2);
    ASSERT_EQ(bus.Of(SendType::BeforeBattleBonus).size(), 1u);
    EXPECT_EQ(Arg<BonusType>(bus.Of(SendType::BeforeBattleBonus)[0], 0), BonusType::RandomWeapon);
    EXPECT_EQ(Offer(0).State(), BonusState::None);  // the closed window no longer listens
}

TEST_F(MainWindowBonusTest, StartButtonReportsPostsAndStartsTheBattle) {
    test::TempContent saveDir;
    SDKBundle::SetSaveDir(saveDir.dir());
    // Level 7 is expected twice below: as "7" in the analytics line and as "Level 7" in the battle
    // window.
    LevelMgr::Instance().SetLogLevel(7);
    Bus bus({SendType::GameStart});
    Tap(w->btnStart->gameObject());
    EXPECT_EQ(bus.Of(SendType::GameStart).size(), 1u);
    // Read straight after the press, so the event must already have been written to the file by
    // then.
    std::ifstream analytics(saveDir.dir() / SDKBundle::kFileName);
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_NE(line.find(R"("event":"OnGameStarted")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("level":"7")"), std::string::npos) << line;
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    EXPECT_FALSE(w->hasOpen);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
    // The exact list shows both halves of the switch: MainWindow is gone and BattleWindow is the
    // one window open.
    EXPECT_EQ(windows().openList, (Lines{"BattleWindow"}));
    EXPECT_EQ(BattleWindow::Instance()->txtLevel->text(), "Level 7");
    // The hidden start button takes no more presses.
    Tap(w->btnStart->gameObject());
    EXPECT_EQ(bus.Of(SendType::GameStart).size(), 1u);
}

// Opens the battle window for each test and keeps its pointer, which the tests go on using after
// closing and reopening it.
class BattleWindowTest : public GameWindowsTest {
protected:
    void SetUp() override {
        GameWindowsTest::SetUp();
        windows().OpenWindow<BattleWindow>();
        w = BattleWindow::Instance();
        ASSERT_NE(w, nullptr);
        RunFrames(1);
    }
    BattleWindow* w = nullptr;
};

TEST_F(BattleWindowTest, TouchesOnThePlayAreaArePostedWithTheirEvents) {
    Bus bus({SendType::CtrlDown, SendType::CtrlDrag, SendType::CtrlUp});
    using K = engine::PointerEventKind;
    // Pointer id 3 rather than 0, so an id lost on the way to the bus would show in the check on
    // CtrlUp.
    engine::EventSystem::Inject(K::Down, {300, 500}, 3);
    engine::EventSystem::Inject(K::Drag, {340, 520}, 3);
    engine::EventSystem::Inject(K::Drag, {400, 560}, 3);
    engine::EventSystem::Inject(K::Up, {400, 560}, 3);

    // The sizes are asserted first because the lambda below indexes the lists without a check.
    ASSERT_EQ(bus.Of(SendType::CtrlDown).size(), 1u);
    ASSERT_EQ(bus.Of(SendType::CtrlDrag).size(), 2u);
    ASSERT_EQ(bus.Of(SendType::CtrlUp).size(), 1u);
    auto event = [&](SendType t, size_t i) { return Arg<engine::PointerEventData>(bus.Of(t)[i], 0); };
    EXPECT_EQ(event(SendType::CtrlDown, 0).position, engine::Vec2(300, 500));
    EXPECT_EQ(event(SendType::CtrlDrag, 0).position, engine::Vec2(340, 520));
    EXPECT_EQ(event(SendType::CtrlDrag, 1).position, engine::Vec2(400, 560));
    EXPECT_EQ(event(SendType::CtrlDrag, 1).kind, K::Drag);
    EXPECT_EQ(event(SendType::CtrlUp, 0).pointerId, 3);

    // Closed, the window posts nothing, and reopening does not double the listeners.
    windows().CloseWindow<BattleWindow>();
    engine::EventSystem::Inject(K::Click, {300, 500}, 3);
    EXPECT_EQ(bus.Of(SendType::CtrlDown).size(), 1u);
    windows().OpenWindow<BattleWindow>();
    // One press takes the count from 1 to 2; a listener registered twice would take it to 3.
    engine::EventSystem::Inject(K::Down, {300, 500}, 4);
    EXPECT_EQ(bus.Of(SendType::CtrlDown).size(), 2u);
}

TEST_F(BattleWindowTest, WinEffectShowsOnGameWinAndIsHiddenAtTheNextOpening) {
    ASSERT_NE(w->EffetWin.get(), nullptr);
    EXPECT_FALSE(w->EffetWin->activeSelf());
    Send::SendMsg(SendType::GameWin);
    EXPECT_TRUE(w->EffetWin->activeSelf());

    // Built after the win message, so the single HideLine counted below comes from closing the
    // window.
    Bus bus({SendType::HideLine});
    windows().CloseWindow<BattleWindow>();
    EXPECT_EQ(bus.Of(SendType::HideLine).size(), 1u);
    Send::SendMsg(SendType::GameWin);  // no longer listening
    // Set while the window is closed, so "Level 8" shows that the text is refreshed on opening.
    LevelMgr::Instance().SetLogLevel(8);
    windows().OpenWindow<BattleWindow>();
    EXPECT_FALSE(w->EffetWin->activeSelf());
    EXPECT_EQ(w->txtLevel->text(), "Level 8");
}

TEST_F(GameWindowsTest, GameOverShowsTheOutcomeAndItsButtonRestarts) {
    windows().OpenWindow<GameOverWindow>();
    GameOverWindow* w = GameOverWindow::Instance();
    ASSERT_NE(w, nullptr);
    struct Case {
        bool success;
        const char* text;
        const char* face;
    };
    // Both outcomes go to the same open window, so the second call has to replace the text and
    // face left by the first.
    for (Case c : {Case{false, "YOU FAILED!", "Lose"}, Case{true, "YOU WIN!", "Success"}}) {
        w->SetData(c.success);
        EXPECT_EQ(w->txtDes->text(), c.text);
        EXPECT_EQ(SpriteName(w->imgFace.get()), c.face);
    }
    RunFor(0.6f);  // the window pops in
    EXPECT_NEAR(w->transform().localScale().x, 1.0f, 1e-5f);
    Bus bus({SendType::RestartGame});
    Tap(w->btnNext->gameObject());
    EXPECT_EQ(bus.Of(SendType::RestartGame).size(), 1u);
    // The press posts the request but does not close the window itself.
    EXPECT_TRUE(w->hasOpen);
    EXPECT_EQ(Errors(), Lines{});
}

TEST_F(GameWindowsTest, LoadingWindowReadsItsProgressAsAFloat) {
    windows().OpenWindow<LoadingWindow>();
    EXPECT_NO_THROW(Send::SendMsg(SendType::LoadingProgress, {0.5f}));
    // The wrong argument type throws inside the window's listener, and the exception travels
    // through SendMsg to the sender.
    EXPECT_THROW(Send::SendMsg(SendType::LoadingProgress, {std::string("half")}), std::invalid_argument);
    windows().CloseWindow<LoadingWindow>();
    // The same bad argument is harmless once closing has removed the listener that would convert
    // it.
    EXPECT_NO_THROW(Send::SendMsg(SendType::LoadingProgress, {std::string("half")}));
}

TEST_F(GameWindowsTest, SettingWindowClosesFromItsCloseArea) {
    windows().OpenWindow<SettingWindow>();
    SettingWindow* w = SettingWindow::Instance();
    ASSERT_NE(w, nullptr);
    RunFor(0.6f);
    engine::EventSystem::Inject(engine::PointerEventKind::Click, {40, 40}, 0);
    EXPECT_FALSE(w->hasOpen);
    // hasOpen drops right at the click, whereas the object is checked after 0.6 s to leave time
    // for a closing tween.
    RunFor(0.6f);
    EXPECT_FALSE(w->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
