/*
 * Runs one bonus offer through its states: SetData offers it, a button press requests the
 * advertisement, and the payout calls Reward, which marks the offer taken and posts
 * BeforeBattleBonus. The main window answers that post by calling HideChoose on its views, this
 * one included, so state_ decides which of them withdraw.
 */
#include "game/ui/bonus_item_view.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/core/send.h"
#include "game/data/sound_cue_mgr.h"
#include "game/sdk/ad_manager.h"
#include "game/ui/tool_mgr.h"
#include "game/ui/util.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

void SetButtonEnabled(const engine::Ref<engine::Button>& button, bool enabled) {
    if (button) button->SetEnabled(enabled);
}

}  // namespace

BonusItemView::BonusItemView(engine::GameObject* item, BonusType type) : itemGO_(item), curBonusType_(type) {
    btnAD = Util::GetChildControl<engine::Button>(item, "btn");
    activeGO = Util::GetChildControl<engine::GameObject>(item, "iconActive");
    adGO = Util::GetChildControl<engine::GameObject>(item, "txt");
    // The button and its background image sit on the same node, "btn".
    imgBG = Util::GetChildControl<engine::UiImage>(item, "btn");
    if (btnAD) {
        // The lambda holds a raw this; the weak pointer expires with alive_, so a click that
        // outlives the view is ignored.
        std::weak_ptr<int> alive = alive_;
        btnAD->onClick().AddListener([this, alive] {
            if (!alive.expired()) OnBtnADClick();
        });
    }
}

BonusItemView::~BonusItemView() = default;

void BonusItemView::SetData() {
    Show(adGO, true);
    Show(activeGO, false);
    state_ = BonusState::None;
    SetButtonEnabled(btnAD, true);
    Show(itemGO_, true);
    ToolMgr::SetSprite(imgBG.get(), "bgUnChoose", "UI");
}

void BonusItemView::ClearData() { Show(itemGO_, false); }

void BonusItemView::HideChoose() {
    if (state_ != BonusState::None) return;
    Show(adGO, false);
    state_ = BonusState::NotUse;
    SetButtonEnabled(btnAD, false);
}

void BonusItemView::OnBtnADClick() {
    if (state_ != BonusState::None) return;
    SoundCueMgr::Instance().Tap();
    std::weak_ptr<int> alive = alive_;
    AdManager::Instance()->ShowRewardAD("BonusBattle", [this, alive] {
        if (!alive.expired()) Reward();
    });
}

void BonusItemView::Reward() {
    Show(activeGO, true);
    Show(adGO, false);
    // Must be set before the post below: HideChoose skips a view in Use, but would turn one still
    // in None into NotUse.
    state_ = BonusState::Use;
    SetButtonEnabled(btnAD, false);
    ToolMgr::SetSprite(imgBG.get(), "bgChoose", "UI");
    Send::SendMsg(SendType::BeforeBattleBonus, {curBonusType_});
}

}  // namespace game
