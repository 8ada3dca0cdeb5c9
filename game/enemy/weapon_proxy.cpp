/*
 * Frees a held weapon by destroying the joint that its holder refers to.
 */
#include "game/enemy/weapon_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/fixed_joint.h"
#include "engine/scene/scene.h"
#include "game/enemy/collider_proxy.h"

namespace game {

REGISTER_COMPONENT(WeaponProxy)
    .Field("colliderProxy", &WeaponProxy::colliderProxy)
    .Field("weaponGO", &WeaponProxy::weaponGO);

void WeaponProxy::ReleaseWeapon() {
    ColliderProxy* holder = colliderProxy.get();
    if (!holder) return;
    // With no holder or no joint left, the call does nothing.
    if (engine::FixedJoint* joint = holder->fixedJoint.get()) scene().Destroy(joint);
}

}  // namespace game
