/*
 * Builds the bonus offers from the children of one node, offers them afresh in OnPreOpen and hides
 * them in OnClose. When one offer is taken, its BeforeBattleBonus post comes back here and the
 * remaining offers are withdrawn. The start button reports the level, posts GameStart and only
 * then switches the game state.
 */
#include "game/ui/main_window.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/battle/level_mgr.h"
#include "game/core/game_state.h"
#include "game/core/send.h"
#include "game/data/sound_cue_mgr.h"
#include "game/sdk/sdk_bundle.h"
#include "game/ui/setting_window.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

namespace game {

void MainWindow::InitCtrl() {
    btnStart = Util::GetChildControl<engine::Button>(&gameObject(), "Root/btnStart");
    btnSetting = Util::GetChildControl<engine::Button>(&gameObject(), "Root/btnSetting");
    upgradeGO_ = Util::GetChildControl<engine::GameObject>(&gameObject(), "Root/boosts/Upgrade");
    // The order matters: child 0 of the Upgrade node gets Invulnerability, child 1
    // IncreasingGloves and child 2 RandomWeapon. The list must be filled before InitList, which
    // uses its size as the limit.
    bonusList = {BonusType::Invulnerability, BonusType::IncreasingGloves, BonusType::RandomWeapon};
    InitList();
}

void MainWindow::InitList() {
    engine::Transform* root = upgradeRT();
    if (!root) return;
    for (int i = 0; i < root->childCount(); ++i) {
        // With three types, a fourth child (i = 3) is logged and ends the loop, which keeps
        // bonusList[i] in range. Fewer children than types simply leave the last types without an
        // offer.
        if (static_cast<size_t>(i) >= bonusList.size()) {
            engine::Log::Error("MainWindow: Root/boosts/Upgrade has more offers than bonus types; offer " +
                               std::to_string(i) + " is left out");
            break;
        }
        // Views are appended, so a second run would add a second view for the same child. The
        // window owns them through unique_ptr.
        bonusItemViewList.push_back(std::make_unique<BonusItemView>(&root->GetChild(i)->gameObject(), bonusList[i]));
    }
}

void MainWindow::OnPreOpen() {
    for (auto& view : bonusItemViewList) view->SetData();
}

void MainWindow::InitMsg() {
    if (btnStart) btnStart->onClick().AddListener(engine::UiAction<>(this, &MainWindow::OnBtnStartClick));
    if (btnSetting) btnSetting->onClick().AddListener(engine::UiAction<>(this, &MainWindow::OnBtnSettingClick));
    Send::RegisterMsg(SendType::BeforeBattleBonus, Listen(this, &MainWindow::OnBeforeBattleBonus));
}

void MainWindow::ClearMsg() {
    if (btnStart) btnStart->onClick().RemoveListener(engine::UiAction<>(this, &MainWindow::OnBtnStartClick));
    if (btnSetting) btnSetting->onClick().RemoveListener(engine::UiAction<>(this, &MainWindow::OnBtnSettingClick));
    Send::UnregisterMsg(SendType::BeforeBattleBonus, Listen(this, &MainWindow::OnBeforeBattleBonus));
}

void MainWindow::OnClose() {
    for (auto& view : bonusItemViewList) view->ClearData();
    BaseWindow::OnClose();
}

void MainWindow::OnBeforeBattleBonus(const Args&) {
    // The offer just taken is already in Use and ignores this call; those still in None lose their
    // button and label.
    for (auto& view : bonusItemViewList) view->HideChoose();
}

void MainWindow::OnBtnStartClick() {
    SoundCueMgr::Instance().Tap();
    SDKBundle::OnGameStarted(std::to_string(LevelMgr::Instance().LogLevel()));
    Send::SendMsg(SendType::GameStart);
    SwitchGameState(GameState::Battle);
}

void MainWindow::OnBtnSettingClick() {
    SoundCueMgr::Instance().Tap();
    WindowMgr::Instance().OpenWindow<SettingWindow>();
}

REGISTER_COMPONENT(MainWindow);

}  // namespace game
