// The boss: a larger, purple ragdoll with eight times the hit points that swings both arms at
// once; its double axes carry their own hit sensors (BossWeaponProxy) instead of a weapon holder.
#pragma once

#include "engine/scene/ref.h"
#include "game/enemy/enemy_item_view.h"

namespace game {

class BossWeaponProxy;

class EnemyBossItemView : public EnemyItemView {
public:
    static constexpr const char* COLOR_BOSS_ALIVE = "8D45F8FF";
    static constexpr float kBossBloodAbove = 4.2f;
    static constexpr float kBossRadius = 2;
    static constexpr float kBossAtkTime = 0.8f;

    void Init(engine::GameObject* _itemGO) override;
    void SetData(engine::Transform* _spawnTR) override;
    void ClearData() override;
    void SetBlood(int _blood) override;
    void AddListen() override {}
    void TryPunch() override;
    void Death() override;
    void SetBloodHeigh() override;
    void SetWeapon(EnemyWeaponType type) override { weaponType = type; }

    void OnPlayerEnter(engine::GameObject* obj) { ColliderEvent(obj); }

    engine::Ref<BossWeaponProxy> bossWeaponProxy;
    float BloodMul = 8;
};

}  // namespace game
