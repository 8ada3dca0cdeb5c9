/*
 * Turns posted angles into edge arrows: a ShowNearEnemy post runs through ShowDir, which pairs
 * angle j with pooled view j and places it with SetPos. TipDistance relies on the half sizes
 * worked out in Awake, so that must run first. Hiding only deactivates views, so the pool stays as
 * large as the longest list shown.
 */
#include "game/player/dir_proxy.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/core/send.h"

namespace game {

REGISTER_COMPONENT(DirProxy);

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
float SinDeg(float deg) { return std::sin(deg * kDeg); }
float CosDeg(float deg) { return std::cos(deg * kDeg); }
}  // namespace

// A null object leaves all three references empty; a missing rectangle or icon is only logged, and
// SetPos skips it.
DirItemView::DirItemView(engine::GameObject* _itemGo) : itemGo(_itemGo) {
    if (!_itemGo) return;
    dirRT = _itemGo->GetComponent<engine::RectTransform>();
    if (engine::Transform* icon = _itemGo->transform().Find("imgArrow")) {
        iconRT = icon->gameObject().GetComponent<engine::RectTransform>();
    }
    if (!dirRT || !iconRT) engine::Log::Error("DirItemView: " + _itemGo->name() + " needs a rectangle and a child imgArrow");
}

void DirItemView::SetData() {
    if (engine::GameObject* go = itemGo.get(); go && !go->activeSelf()) go->SetActive(true);
}

void DirItemView::ClearData() {
    if (engine::GameObject* go = itemGo.get(); go && go->activeSelf()) go->SetActive(false);
}

void DirProxy::Awake() {
    engine::Transform* dir = transform().Find("dir");
    if (!dir) engine::Log::Error("DirProxy: " + gameObject().name() + " has no child dir");
    itemPrefab = dir ? &dir->gameObject() : nullptr;
    transListParent = &transform();
    if (engine::GameObject* prefab = itemPrefab.get()) prefab->SetActive(false);
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (w <= 0) w = REFERENCE_WIDTH;  // no screen yet: lay out on the reference width
    // Pixels are scaled to interface units, halved and reduced by the margin. A 1080 x 1920 screen
    // gives heigh = 666.7 - 50 = 616.7, while wide is 375 - 50 = 325 at every width, since w
    // cancels out.
    wide = REFERENCE_WIDTH / w * w * 0.5f - MARGIN;
    heigh = REFERENCE_WIDTH / w * h * 0.5f - MARGIN;
}

// Each pair registered here needs its twin in OnDisable.
void DirProxy::OnEnable() {
    Send::RegisterMsg(SendType::GameWin, Listen(this, &DirProxy::OnGameWin));
    Send::RegisterMsg(SendType::GameLoss, Listen(this, &DirProxy::OnGameLoss));
    Send::RegisterMsg(SendType::ShowNearEnemy, Listen(this, &DirProxy::OnShowNearEnemy));
    Send::RegisterMsg(SendType::HideNearEnemy, Listen(this, &DirProxy::OnHideNearEnemy));
}

void DirProxy::OnDisable() {
    Send::UnregisterMsg(SendType::GameWin, Listen(this, &DirProxy::OnGameWin));
    Send::UnregisterMsg(SendType::GameLoss, Listen(this, &DirProxy::OnGameLoss));
    Send::UnregisterMsg(SendType::ShowNearEnemy, Listen(this, &DirProxy::OnShowNearEnemy));
    Send::UnregisterMsg(SendType::HideNearEnemy, Listen(this, &DirProxy::OnHideNearEnemy));
}

void DirProxy::OnGameWin(const Args&) {}
void DirProxy::OnGameLoss(const Args&) {}

void DirProxy::OnShowNearEnemy(const Args& args) {
    std::vector<float> list = Arg<std::vector<float>>(args, 0);
    if (list.empty()) ClearData();
    else ShowDir(list);
}

void DirProxy::OnHideNearEnemy(const Args&) { ClearData(); }

void DirProxy::ClearData() {
    for (auto& item : itemProxyList) item->ClearData();
}

void DirProxy::ShowDir(const std::vector<float>& list) {
    for (size_t j = 0; j < list.size(); ++j) {
        if (j >= itemProxyList.size()) {
            engine::GameObject* prefab = itemPrefab.get();
            if (!prefab) return;  // named at creation
            engine::GameObject* clone = engine::Instantiate(*prefab, transListParent.get());
            itemProxyList.push_back(std::make_unique<DirItemView>(clone));
        }
        DirItemView& arrow = *itemProxyList[j];
        arrow.SetData();
        SetPos(arrow, list[j]);
    }
    // Views left from a longer list are hidden: with three views and two angles, view 2 goes.
    for (size_t j = list.size(); j < itemProxyList.size(); ++j) itemProxyList[j]->ClearData();
}

// Divides heigh by the cosine near the vertical and wide by the sine near the horizontal,
// switching at 30 and 150 degrees. With wide = 325, an angle of 90 gives 325, and 60 and 120 both
// give 375; the sign does not matter.
float DirProxy::TipDistance(float angle) const {
    float a = std::fabs(angle);
    float d = 0;
    if (a <= 30) d = heigh / SinDeg(90 - a);
    else if (a <= 90) d = wide / SinDeg(a);
    else if (a <= 150) d = wide / CosDeg(a - 90);
    else if (a <= 180) d = heigh / SinDeg(a - 90);
    // Past 180 no branch above matches and d would stay 0, leaving the tip at the centre.
    if (angle == 0 || a >= 180) d = heigh;
    return std::fabs(d);
}

void DirProxy::SetPos(DirItemView& itemView, float angle) {
    if (engine::RectTransform* dir = itemView.dirRT.get()) {
        dir->transform().SetLocalEulerAngles({0, 0, angle});
    }
    if (engine::RectTransform* icon = itemView.iconRT.get()) {
        // The icon is a child of the turned rectangle, so a shift along y moves it out in the
        // arrow's direction.
        icon->SetAnchoredPosition({icon->anchoredPosition().x, TipDistance(angle)});
    }
}

}  // namespace game
