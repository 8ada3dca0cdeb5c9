// physics/collision: what a contact or a ray hit tells scene components. The pointers name live
// components and objects for the duration of the callback or the frame of the query only; keep
// a Ref to hold on to one.
#pragma once

#include <vector>

#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Passed to OnCollisionEnter/Stay/Exit of the components on a collider's object and on its
// rigid body's object. "Other" is the collider touched.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's body; null for static geometry
    GameObject* gameObject = nullptr;   // the other collider's object
    Transform* transform = nullptr;     // the other collider's transform
    Collider* thisCollider = nullptr;   // the receiver's own collider in this contact
    // This collider's point velocity minus the other's at the first contact (m/s); at the first
    // touch it is the impact's, taken before the step resolved it.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;  // normals point from the other collider toward this one
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; null for static geometry
    Transform* transform = nullptr;  // the body's transform, or the collider's when static
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0.0f;
};

}  // namespace engine
