// The off-screen enemy arrows: each angle turns one arrow about the screen centre and pushes its
// tip to the rectangle 50 units inside the border of a 750-wide layout; arrows are made on demand
// and reused, and the ones beyond the list are hidden.
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/core/send.h"
#include "game/player/dir_proxy.h"

namespace game {
namespace {

// Builds the panel by hand: a dir object that turns and, as its child, an imgArrow that is pushed
// outwards. The tests then post angles through Send and read the arrows back from itemProxyList,
// so they cover the message path as well as the placing.
class DirProxyTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(750, 1334);
        engine::Scene& scene = engine::Scene::Current();
        panel = scene.CreateObject("DirProxy");
        panel->SetConstructing(true);  // built like a template: children first, then Awake
        panel->AddComponent<engine::RectTransform>();
        engine::GameObject* dir = scene.CreateObject("dir", &panel->transform());
        dir->AddComponent<engine::RectTransform>();
        engine::GameObject* icon = scene.CreateObject("imgArrow", &dir->transform());
        // A non-zero x lets the tip test tell a horizontal place that was kept from one that was
        // reset to 0.
        icon->AddComponent<engine::RectTransform>()->SetAnchoredPosition({7, 0});
        proxy = panel->AddComponent<DirProxy>();
        panel->SetConstructing(false);
    }
    static void Post(std::vector<float> angles) { Send::SendMsg(SendType::ShowNearEnemy, {angles}); }
    // Gives one flag per arrow made so far, in list order. Hidden arrows count too, so the length
    // also tells how many exist.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const auto& item : proxy->itemProxyList) out.push_back(item->itemGo->activeSelf());
        return out;
    }
    engine::GameObject* panel = nullptr;
    DirProxy* proxy = nullptr;
};

TEST_F(DirProxyTest, TheRectangleIsHalfTheLayoutLessTheMarginAndTheTemplateIsHidden) {
    // 750 / 2 - 50 = 325 and 1334 / 2 - 50 = 617, from the screen size set before the panel was
    // built.
    EXPECT_FLOAT_EQ(proxy->wide, 325);
    EXPECT_FLOAT_EQ(proxy->heigh, 617);
    EXPECT_FALSE(proxy->itemPrefab->activeSelf());
}

// The angle is in degrees, counter-clockwise from straight up. The distance is the y expected of
// the icon within the turned dir: at 120 degrees the side edge decides, giving 325 / cos 30 =
// 375.3.
struct TipCase {
    float angle;
    float distance;
};

class DirTipTest : public DirProxyTest, public testing::WithParamInterface<TipCase> {};

TEST_P(DirTipTest, TheArrowTurnsByTheAngleAndItsTipLandsOnTheRectangle) {
    Post({GetParam().angle});
    ASSERT_EQ(proxy->itemProxyList.size(), 1u);
    DirItemView& arrow = *proxy->itemProxyList[0];
    // The icon is a child of dir, so its y runs along the turned up axis. The tolerance covers
    // expected values rounded to two decimals, such as 459.62.
    EXPECT_NEAR(arrow.iconRT->anchoredPosition().y, GetParam().distance, 0.05f);
    EXPECT_FLOAT_EQ(arrow.iconRT->anchoredPosition().x, 7) << "the horizontal place is kept";
    // The arrow's up axis, turned counter-clockwise by the angle.
    engine::Vec3 up = arrow.dirRT->transform().localRotation() * engine::Vec3(0, 1, 0);
    // At 90 degrees the expected up axis is (-1, 0), so positive angles point the arrow to the
    // left.
    float rad = GetParam().angle * 3.14159265f / 180;
    EXPECT_NEAR(up.x, -std::sin(rad), 1e-4f);
    EXPECT_NEAR(up.y, std::cos(rad), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, DirTipTest,
                         testing::Values(TipCase{0, 617}, TipCase{180, 617}, TipCase{-180, 617}, TipCase{90, 325},
                                         TipCase{-90, 325}, TipCase{45, 459.62f}, TipCase{-45, 459.62f},
                                         TipCase{30, 617 / std::cos(30 * 3.14159265f / 180)},
                                         TipCase{120, 325 / std::cos(30 * 3.14159265f / 180)},
                                         TipCase{160, 617 / std::sin(70 * 3.14159265f / 180)}));

TEST_F(DirProxyTest, ThreeAnglesAfterFiveHideArrowsThreeAndFourAndReuseTheRest) {
    Post({10, 50, 100, 170, -60});
    ASSERT_EQ(Shown(), (std::vector<bool>{true, true, true, true, true}));
    engine::GameObject* first = proxy->itemProxyList[0]->itemGo.get();
    Post({-20, 0, 90});
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(proxy->itemProxyList[0]->itemGo.get(), first) << "arrows are reused";
    // Arrow 2 stood at 100 degrees before, a distance of 325 / cos 10 = 330.0, so 325 shows that a
    // reused arrow is placed anew.
    EXPECT_NEAR(proxy->itemProxyList[2]->iconRT->anchoredPosition().y, 325, 0.05f);
    // Growing from three to four brings arrow 3 back, while arrow 4 stays in the list, hidden.
    Post({1, 2, 3, 4});
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(DirProxyTest, AnEmptyListOrHideNearEnemyHidesEveryArrow) {
    Post({10, 50});
    Post({});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
    // The arrows must be visible again first: the empty list has already hidden both, and the next
    // check would pass even if HideNearEnemy did nothing.
    Post({10, 50});
    Send::SendMsg(SendType::HideNearEnemy);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(DirProxyTest, AHiddenPanelListensToNothing) {
    panel->SetActive(false);
    Post({10});
    // Arrows are made when a message arrives, so an empty list proves that this one was not heard.
    EXPECT_TRUE(proxy->itemProxyList.empty());
    panel->SetActive(true);
    Post({10});
    EXPECT_EQ(proxy->itemProxyList.size(), 1u);
}

}  // namespace
}  // namespace game
