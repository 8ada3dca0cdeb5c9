/*
 * Backs one weapon model: it can free its holder from the joint on waking, finds muzzles by child
 * name, delays the moment the dropped weapon counts as loose, and turns level toward a point.
 * Awake looks for the joint on the direct parent, so the model must still sit under its holder
 * then.
 */
#include "game/enemy/collider_size.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/fixed_joint.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"

namespace game {

REGISTER_COMPONENT(ColliderSize)
    .Field("EnemyWeaponType", &ColliderSize::EnemyWeaponType)
    .Field("centerPos", &ColliderSize::centerPos)
    .Field("sizePos", &ColliderSize::sizePos)
    .Field("isCanReach", &ColliderSize::isCanReach)
    .Field("isConnect", &ColliderSize::isConnect)
    .Field("isBreak", &ColliderSize::isBreak)
    .Field("rotateAngle", &ColliderSize::rotateAngle);

void ColliderSize::Awake() {
    rotateAngle = transform().rotation();
    if (isConnect) return;
    engine::Transform* holder = transform().parent();
    if (!holder) return;
    if (auto* joint = holder->gameObject().GetComponent<engine::FixedJoint>()) scene().Destroy(joint);
}

std::vector<engine::Transform*> ColliderSize::GetBulletPos() const {
    std::vector<engine::Transform*> muzzles;
    for (engine::Transform* child : transform().children()) {
        if (child->gameObject().name().find(BULLET_POS) != std::string::npos) muzzles.push_back(child);
    }
    return muzzles;
}

void ColliderSize::SetBreak() {
    // Stopping the earlier routine leaves a single wait: a second call 0.5 s after the first sets
    // isBreak 1.25 s after the first.
    StopCoroutine(coBreak_);
    coBreak_ = StartCoroutine(CoSetBreak(), "CoSetBreak");
}

engine::Routine ColliderSize::CoSetBreak() {
    co_await engine::WaitForSeconds{BREAK_DELAY};
    isBreak = true;
}

void ColliderSize::Rotate(const engine::Vec3& target) {
    engine::Vec3 dir = target - transform().position();
    dir.y = 0;
    if (engine::math::Magnitude(dir) <= 0) return;  // straight above or below: no heading
    rotateAngle = engine::math::LookRotation(engine::math::Normalized(dir));
    // An unfinished turn is ended first, so two tweens never drive the same rotation.
    rotateTW_.Kill();
    rotateTW_ = engine::Tweens::Rotate(transform(), engine::math::ToEuler(rotateAngle), ROTATE_TIME);
}

}  // namespace game
