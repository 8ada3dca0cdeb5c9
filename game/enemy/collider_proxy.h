// The weapon holder in a character's hand: the object a fixed joint ties to the hand, with one
// weapon model (ColliderSize) per weapon type among its direct children. It shows the model of
// the weapon held, sizes its box to it, reports the weapon's contacts, and once torn out of the
// hand (or its owner dies) turns the model into a loose weapon under the enemy manager's
// WeaponRoot that the fighter can pick up. A holder breaks at most once. Main thread only.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"
#include "game/enemy/enemy_weapon_type.h"

namespace engine {
class BoxCollider;
class FixedJoint;
class Transform;
struct Collision;
}  // namespace engine

namespace game {

class ColliderSize;

class ColliderProxy : public engine::Component {
    FF_COMPONENT(ColliderProxy)
public:
    static constexpr float HIDE_HEIGHT = -5.0f;  // a holder at or below this height hides itself
    static constexpr const char* DROP_LAYER = "DropWeapon";
    static constexpr const char* GRAB_TAG = "CanBeGrabbed";

    // Creation: the joint and box are looked up, the local placement recorded, the models
    // gathered and hidden.
    void Awake() override;
    // Every activation puts the holder back at its recorded local placement.
    void OnEnable() override;
    void Update() override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnJointBreak(float breakForce) override;

    // Shows the model of the type (the last match wins) and hides the others; no match keeps
    // the current model.
    void SetWeapon(EnemyWeaponType type);
    // The current model's muzzles (empty without one); valid for this frame's call chain.
    std::vector<engine::Transform*> GetCurWeaponTR() const;
    // Breaks the weapon off: the current model drops loose (pick-up-able BREAK_DELAY later),
    // BreackAction is raised and the holder hides. Only the first call does anything.
    void Break();
    // The owner died: Break, then the joint to the hand goes if it is still there.
    void EnmeyDeath();

    Delegate<const engine::Collision&> ColliderStay;  // the held weapon touches a grabbable body
    Delegate<> BreakWeapon;                           // the joint to the hand broke
    Delegate<> BreackAction;                          // the weapon has been broken off

    engine::Ref<ColliderSize> curColliderSize;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::FixedJoint> fixedJoint;
    std::vector<engine::Ref<ColliderSize>> colliderSizeList;
    engine::Quat localRotation = engine::math::Identity();
    engine::Vec3 localPos{0};
    bool isCollider = false;  // the current model can hit
    bool isBreak = false;     // broken off already

private:
    void Drop(ColliderSize& model);
};

}  // namespace game
