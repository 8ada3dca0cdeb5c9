// The shield enemy: walks up holding its shield out in front with both arms and deals nothing
// until the shield is knocked out of its hands; then it fights with its fists.
#pragma once

#include "game/enemy/enemy_item_view.h"

namespace game {

class EnemyShieldItemView : public EnemyItemView {
public:
    static constexpr float kShieldHeight = -0.2f;  // both arms held out at this height

    void TryPunch() override;
    void PutWeaponNotDown() override;
    void PutWeaponDown() override;
    void SetWeapon(EnemyWeaponType type) override;
    void ColliderEvent(engine::GameObject* obj) override;
};

}  // namespace game
