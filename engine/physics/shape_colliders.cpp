/*
 * Gives the box, sphere and capsule colliders their setters, their shape descriptions and their
 * registration as components. Each setter stores its value first and then calls ShapeChanged(), so
 * a rebuild finds the new value in the fields. LocalShape() copies those fields into a
 * ColliderDef. The registrations at the end tie property names to the same getters and setters.
 */
#include "engine/physics/shape_colliders.h"

#include "engine/assets/component_registry.h"

namespace engine {

void BoxCollider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
}

ColliderDef BoxCollider::LocalShape() const {
    ColliderDef d;
    d.shape = ShapeType::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

void SphereCollider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ColliderDef SphereCollider::LocalShape() const {
    ColliderDef d;
    d.shape = ShapeType::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

void CapsuleCollider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeChanged();
}

// Height is the full length with both caps, so the defaults (radius 0.5, height 2) leave a
// straight part of 2 - 2 * 0.5 = 1.
ColliderDef CapsuleCollider::LocalShape() const {
    ColliderDef d;
    d.shape = ShapeType::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

namespace {

// A template because each shape declares its own center and SetCenter. Returns the registration so
// the shape's own properties can be chained on.
template <class C>
ComponentRegistration<C>& ColliderFields(ComponentRegistration<C>& r) {
    return r.Property("isTrigger", &C::isTrigger, &C::SetIsTrigger)
        .Property("friction", &C::friction, &C::SetFriction)
        .Property("bounciness", &C::bounciness, &C::SetBounciness)
        .Property("center", &C::center, &C::SetCenter);
}

}  // namespace

// The reference exists for its initializer, which registers the component during static
// initialization; nothing here reads it.
[[maybe_unused]] static auto& kBoxCollider =
    ColliderFields(RegisterComponent<BoxCollider>()).Property("size", &BoxCollider::size, &BoxCollider::SetSize);
[[maybe_unused]] static auto& kSphereCollider = ColliderFields(RegisterComponent<SphereCollider>())
                                                    .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
[[maybe_unused]] static auto& kCapsuleCollider =
    ColliderFields(RegisterComponent<CapsuleCollider>())
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);

}  // namespace engine
