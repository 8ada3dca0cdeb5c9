// The cannon: a fixed gun emplacement, not a ragdoll. It turns its barrel toward the fighter and
// fires a cannonball every second (from the first stroke on when it stands on a stationary
// marker, else only while the fighter is within reach); only its barrel takes damage, and when
// destroyed it falls apart into three pieces that vanish in smoke a second later.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/enemy/enemy_item_view.h"

namespace engine {
class Animator;
}

namespace game {

class SpringWobble;

class EnemyCannonItemView : public EnemyItemView {
public:
    static constexpr float kCannonRadius = 15;
    static constexpr int kCannonDamage = 20;
    static constexpr float kBloodShare = 0.7f;  // of the hit points every enemy is given
    static constexpr float kTurnTime = 0.3f;
    static constexpr float kRecoil = 160;       // degrees/s of the decorations' rock at a shot
    static constexpr float kPieceMass = 8;      // kg of each piece once it falls
    static constexpr int kPieceCount = 3;
    static constexpr float kPieceShove = 14;    // N s outward on each piece as it breaks off
    static constexpr engine::Vec3 kMountCenter{0, -0.45f, 0.15f};  // the barrel object's box once broken
    static constexpr engine::Vec3 kMountSize{0.5f, 1.1f, 0.5f};

    void Init(engine::GameObject* _itemGO) override;
    void ClearData() override;
    void SetBlood(int _blood) override;
    void Move() override {}
    void AddListen() override {}
    void TryPunch() override;
    void Death() override;
    void DisActive() override;
    void SetBloodHeigh() override {}
    void CreateBullet() override;
    void SetWeapon(EnemyWeaponType type) override { weaponType = type; }
    void DeathEffect() override;
    bool IsContains(const engine::GameObject* obj) const override;

    void RotateWeapon(const engine::Vec3& target);

    NodeRef bulletTR;
    engine::Ref<engine::Rigidbody> weaponRB;
    engine::Ref<engine::Animator> rootAnimaotr;
    engine::Ref<SpringWobble> boneDynamics;
    std::vector<engine::Ref<engine::GameObject>> breakList;
    engine::Quat rotateAngle = engine::math::Identity();

private:
    engine::TweenHandle rotateTW_;
};

}  // namespace game
