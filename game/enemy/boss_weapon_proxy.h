// The boss's hit sensors: a BossCollider on each part of its weapon reports the grabbable bodies
// it begins to touch, and the BossWeaponProxy on the boss's root gathers them from the parts of
// its weaponList into one notification. Main thread only; the reported objects are valid for
// the call only.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class BossCollider : public engine::Component {
    FF_COMPONENT(BossCollider)
public:
    static constexpr const char* GRAB_TAG = "CanBeGrabbed";

    void OnCollisionEnter(const engine::Collision& collision) override;

    Delegate<engine::GameObject*> playerEnter;
};

class BossWeaponProxy : public engine::Component {
    FF_COMPONENT(BossWeaponProxy)
public:
    // Subscribes to the BossCollider of every node of weaponList.
    void Awake() override;
    void OnDestroy() override;
    void OnPlayerEnter(engine::GameObject* obj) { playerEnter.Invoke(obj); }

    std::vector<engine::Ref<engine::GameObject>> weaponList;
    Delegate<engine::GameObject*> playerEnter;

private:
    std::vector<engine::Ref<BossCollider>> sensors_;
};

}  // namespace game
