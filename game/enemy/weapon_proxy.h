// A character's weapon mount, on the root of its template: the holder in its hand and, for the
// fighter, the holder template copied each time it takes a weapon. Main thread only.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class ColliderProxy;

class WeaponProxy : public engine::Component {
    FF_COMPONENT(WeaponProxy)
public:
    // Lets go: the holder's fixed joint to the hand goes (at the end of the frame; the joint
    // stops holding when its holder hides or breaks first).
    void ReleaseWeapon();

    engine::Ref<ColliderProxy> colliderProxy;
    engine::Ref<engine::GameObject> weaponGO;
};

}  // namespace game
