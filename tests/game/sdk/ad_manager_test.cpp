/*
 * Checks how reward and interstitial requests end under each ad mode, with the frames driven by
 * hand. A request passes two callbacks that push "done" or "failed" into one list, so a test can
 * compare both the outcome and its order. In simulated mode the path is request, countdown, press
 * on the close button, and the press decides the answer. The mode and the time scale are set
 * before the request that depends on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/sdk/ad_manager.h"
#include "tests/game/ui/window_fixture.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class AdManagerTest : public test::WindowFixture {
protected:
    // Both callbacks write to the same list, so a request that is answered twice, or by the wrong
    // callback, gives a different list.
    void Reward(const std::string& placement = "BonusBattle") {
        AdManager::Instance()->ShowRewardAD(
            placement, [this] { calls.push_back("done"); }, [this] { calls.push_back("failed"); });
    }
    // Null means either that there is no panel or that the panel has no Card/btnClose below it.
    engine::GameObject* CloseButton() {
        engine::GameObject* panel = AdManager::Instance()->Panel();
        engine::Transform* t = panel ? panel->transform().Find("Card/btnClose") : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // The player presses the panel's close button.
    void PressClose() {
        // A failed ASSERT leaves only this helper; the test that called it goes on with its next
        // line.
        ASSERT_NE(CloseButton(), nullptr);
        Tap(*CloseButton());
    }

    Lines calls;
};

TEST_F(AdManagerTest, ModeFlagTexts) {
    struct Case {
        const char* text;
        bool ok;
        AdMode mode;
    };
    for (Case c : {Case{"simulated", true, AdMode::Simulated}, Case{"instant", true, AdMode::Instant},
                   Case{"none", true, AdMode::None}, Case{"Instant", false, AdMode::Simulated},
                   Case{"", false, AdMode::Simulated}}) {
        AdMode out = AdMode::Simulated;
        // Matching is case-sensitive: "instant" is accepted and "Instant" is refused. A refused
        // text must leave out at Simulated.
        EXPECT_EQ(AdManager::ParseMode(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.mode) << c.text;
        if (c.ok) {
            EXPECT_EQ(AdManager::ModeName(out), std::string(c.text));
        }
    }
    EXPECT_EQ(AdManager::Mode(), AdMode::Simulated);  // the default
}

TEST_F(AdManagerTest, InstantModeGrantsOnTheNextFrameAndShowsNoInterstitial) {
    AdManager::SetMode(AdMode::Instant);
    Reward();
    EXPECT_TRUE(calls.empty());  // never inside the request
    RunFrames(1);
    EXPECT_EQ(calls, (Lines{"done"}));
    AdManager::Instance()->ShowInterstitialAD();
    EXPECT_FALSE(AdManager::Instance()->IsShowing());
    EXPECT_EQ(AdManager::Instance()->Panel(), nullptr);
}

TEST_F(AdManagerTest, NoneModeNeverGrants) {
    AdManager::SetMode(AdMode::None);
    Reward();
    RunFor(5.0f);
    EXPECT_EQ(calls, (Lines{"failed"}));
    AdManager::Instance()->ShowInterstitialAD();
    EXPECT_FALSE(AdManager::Instance()->IsShowing());
}

TEST_F(AdManagerTest, SimulatedRewardNeedsTheWholeCountdownInRealTime) {
    engine::Time::SetTimeScale(0.1f);  // the countdown is not slowed by slow motion
    AdManager* ads = AdManager::Instance();
    Reward();
    ASSERT_TRUE(ads->IsShowing());
    ASSERT_NE(ads->Panel(), nullptr);
    EXPECT_TRUE(ads->Panel()->activeInHierarchy());
    EXPECT_EQ(ads->SecondsLeft(), AdManager::kCountdownSeconds);
    // With about 0.1 s to go the count still reads 1, so it is rounded up; at 3.1 s in total it
    // reads 0.
    RunFor(2.9f);
    EXPECT_EQ(ads->SecondsLeft(), 1);
    RunFor(0.2f);
    EXPECT_EQ(ads->SecondsLeft(), 0);
    EXPECT_TRUE(calls.empty());  // earned, but the player has not closed it yet
    PressClose();
    EXPECT_EQ(calls, (Lines{"done"}));
    EXPECT_FALSE(ads->IsShowing());
    // Closing hides the panel but keeps the object, so it can still be asked for here.
    EXPECT_FALSE(ads->Panel()->activeSelf());
}

TEST_F(AdManagerTest, ClosingEarlyGrantsNothing) {
    Reward();
    RunFor(1.5f);
    PressClose();
    EXPECT_EQ(calls, (Lines{"failed"}));
    // Runs to 4.5 s in total, past the end of the countdown, where a late reward would add a
    // "done".
    RunFor(3.0f);
    EXPECT_EQ(calls, (Lines{"failed"}));
}

TEST_F(AdManagerTest, OneAdvertisementAtATime) {
    Reward("first");
    Reward("second");
    // The refused request gets its answer within a frame, while the first one is still counting.
    RunFrames(1);
    EXPECT_EQ(calls, (Lines{"failed"}));  // the second one
    AdManager::Instance()->ShowInterstitialAD();  // ignored while one shows
    RunFor(3.1f);
    PressClose();
    EXPECT_EQ(calls, (Lines{"failed", "done"}));
}

TEST_F(AdManagerTest, InterstitialShowsThePanelWithoutAReward) {
    AdManager* ads = AdManager::Instance();
    ads->ShowInterstitialAD();
    ASSERT_TRUE(ads->IsShowing());
    auto* canvas = ads->Panel()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->layer(), engine::CanvasLayer::System);
    // The panel takes every press, so nothing behind it is touched meanwhile.
    EXPECT_EQ(engine::EventSystem::Current().Raycast({375, 200})->transform().root().gameObject().name(), "AdManager");
    // No time has passed since the interstitial opened; it can be closed without waiting.
    PressClose();
    EXPECT_FALSE(ads->IsShowing());
    Reward();  // a reward can follow at once
    EXPECT_TRUE(ads->IsShowing());
}

}  // namespace
}  // namespace game
