// physics/shape_colliders: box, sphere and capsule collider components. Sizes in the object's
// local units (scaled by its world scale); setters rebuild the shape at once, keeping the body.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    FF_COMPONENT(BoxCollider)

public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    const Vec3& size() const { return size_; }  // full extents
    void SetSize(const Vec3& size);

protected:
    ColliderDef LocalShape() const override;

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

class SphereCollider : public Collider {
    FF_COMPONENT(SphereCollider)

public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    ColliderDef LocalShape() const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    FF_COMPONENT(CapsuleCollider)

public:
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }  // full length, caps included
    void SetHeight(float height);
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void SetDirection(int direction);

protected:
    ColliderDef LocalShape() const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
