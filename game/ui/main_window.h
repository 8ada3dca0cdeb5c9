// The main menu between battles: the start button, the three pre-battle bonus offers and the
// settings button.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/ref.h"
#include "game/core/broadcast.h"
#include "game/ui/base_window_wrapper.h"
#include "game/ui/bonus_item_view.h"
#include "game/ui/bonus_type.h"

namespace engine {
class Button;
}

namespace game {

class MainWindow : public BaseWindowWrapper<MainWindow> {
    FF_COMPONENT(MainWindow)
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnClose() override;

    void OnBeforeBattleBonus(const Args& args);
    // Reports the level start, posts GameStart and switches the game to its battle state.
    void OnBtnStartClick();
    // Opens the settings window.
    void OnBtnSettingClick();

    engine::Transform* upgradeRT() const { return upgradeGO_ ? &upgradeGO_->transform() : nullptr; }

    engine::Ref<engine::Button> btnStart;
    engine::Ref<engine::Button> btnSetting;  // at "Root/btnSetting"
    std::vector<BonusType> bonusList;
    std::vector<std::unique_ptr<BonusItemView>> bonusItemViewList;

private:
    void InitList();

    engine::Ref<engine::GameObject> upgradeGO_;
};

}  // namespace game
