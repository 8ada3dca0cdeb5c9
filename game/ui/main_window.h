// The main menu between battles: the start button and the three pre-battle bonus offers.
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

    engine::Transform* upgradeRT() const { return upgradeGO_ ? &upgradeGO_->transform() : nullptr; }

    engine::Ref<engine::Button> btnStart;
    std::vector<BonusType> bonusList;
    std::vector<std::unique_ptr<BonusItemView>> bonusItemViewList;

private:
    void InitList();

    engine::Ref<engine::GameObject> upgradeGO_;
};

}  // namespace game
