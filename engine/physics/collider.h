// physics/collider: the base of the scene's collider components. A collider joins the body of
// the nearest Rigidbody at or above its object, or is static geometry of its own; its shape is
// scaled by its object's world scale and placed at its object's pose. Main thread only.
#pragma once

#include "engine/physics/physics_types.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // A trigger that cares about a few layers need not overlap the rest (its own ragdoll, say):
    // it pairs only with these layers, on top of the layer matrix. All by default.
    uint32_t triggerLayers() const { return triggerLayers_; }
    void SetTriggerLayers(uint32_t layerMask);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider belongs to; null for static geometry.
    Rigidbody* attachedRigidbody() const;
    ColliderId colliderId() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The shape in the collider's own frame before scaling: shape, centre and extents.
    virtual ColliderDef LocalShape() const = 0;
    // Subclasses call this when centre or size change, so the body is rebuilt now.
    void ShapeChanged();

private:
    friend class ScenePhysics;

    bool isTrigger_ = false;
    uint32_t triggerLayers_ = ~0u;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

    ColliderId id_;
    BodyId staticBody_;  // the body it owns when it is static geometry
    Ref<Rigidbody> owner_;
    uint64_t worldSerial_ = 0;
    ColliderDef applied_;  // what the world holds now
    // The step's sync rebuilds the definition only when one of its inputs moved since it last
    // did: a setter (dirty), the object's layer or its world scale.
    bool defDirty_ = true;
    int checkedLayer_ = -1;
    Vec3 checkedScale_{0};
    bool destroyed_ = false;
    // The nearest body at or above the collider, as of the scene's structure version nearestAt_.
    mutable Rigidbody* nearest_ = nullptr;
    mutable uint64_t nearestAt_ = ~uint64_t{0};
};

}  // namespace engine
