// One pre-battle bonus offer of the main window: a card whose advertisement button grants its
// bonus when a rewarded advertisement pays out. A plain object owned by the main window; it
// wraps one child of the window's "Root/boosts/Upgrade".
#pragma once

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/ui/bonus_type.h"

namespace engine {
class Button;
class UiImage;
}  // namespace engine

namespace game {

class BonusItemView {
public:
    // Binds the offer's children ("btn", "iconActive", "txt") and listens to its button for
    // the life of the view.
    BonusItemView(engine::GameObject* item, BonusType type);
    ~BonusItemView();
    BonusItemView(const BonusItemView&) = delete;
    BonusItemView& operator=(const BonusItemView&) = delete;

    engine::GameObject* ItemGO() const { return itemGO_.get(); }
    engine::Transform* Trans() const { return itemGO_ ? &itemGO_->transform() : nullptr; }
    BonusType CurBonusType() const { return curBonusType_; }
    void SetCurBonusType(BonusType type) { curBonusType_ = type; }
    BonusState State() const { return state_; }
    void SetState(BonusState state) { state_ = state; }

    // Offered again: label shown, active icon hidden, button live, background "bgUnChoose".
    void SetData();
    void ClearData();
    // Withdraws the offer unless it was taken.
    void HideChoose();
    // Requests the rewarded advertisement "BonusBattle" for an offer still offered.
    void OnBtnADClick();
    // The advertisement paid out: the offer is taken and BeforeBattleBonus is posted.
    void Reward();

    engine::Ref<engine::Button> btnAD;
    engine::Ref<engine::UiImage> imgBG;
    engine::Ref<engine::GameObject> activeGO;
    engine::Ref<engine::GameObject> adGO;

private:
    engine::Ref<engine::GameObject> itemGO_;
    BonusType curBonusType_ = BonusType::None;
    BonusState state_ = BonusState::None;
    // Watched by the advertisement callback, which may arrive after the view is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
