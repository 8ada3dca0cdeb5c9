// One weapon model of a weapon holder (a direct child of the holder's ColliderProxy): which
// weapon it is, the box the holder takes while it is shown, whether its contacts hit, its
// muzzles, and its loose state once broken off a hand. Main thread only; game time.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/enemy/enemy_weapon_type.h"

namespace engine {
class Transform;
}

namespace game {

class ColliderSize : public engine::Component {
    FF_COMPONENT(ColliderSize)
public:
    static constexpr float BREAK_DELAY = 0.75f;  // game seconds from the break to pick-up-able
    static constexpr float ROTATE_TIME = 0.5f;   // seconds of the turn toward a target
    static constexpr const char* BULLET_POS = "BulletPos";

    // First activation: the orientation is recorded, and a model that is not held by the hand
    // takes the holder off its fixed joint.
    void Awake() override;

    // The direct children whose name contains "BulletPos", in child order (grandchildren never
    // count). The pointers are valid for the current frame's call chain only.
    std::vector<engine::Transform*> GetBulletPos() const;
    // isBreak is set BREAK_DELAY game seconds from now (a routine on this object; it ends if
    // the object is hidden first). A second call restarts the wait.
    void SetBreak();
    // Turns to face the target point in the horizontal plane, the short way.
    void Rotate(const engine::Vec3& target);

    game::EnemyWeaponType EnemyWeaponType = game::EnemyWeaponType::None;
    engine::Vec3 centerPos{0};  // the holder's box while shown, in the holder's frame
    engine::Vec3 sizePos{0};    // zero: the model's own box collider is used instead
    bool isCanReach = false;    // contacts count as hits (melee weapons)
    bool isConnect = true;      // false: the holder leaves the hand when this model appears
    bool isBreak = false;       // loose and may be picked up
    engine::Quat rotateAngle = engine::math::Identity();  // world orientation last given

private:
    engine::Routine CoSetBreak();

    engine::RoutineHandle coBreak_;
    engine::TweenHandle rotateTW_;
};

}  // namespace game
