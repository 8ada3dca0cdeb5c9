// physics/collider_shapes: Bullet shapes from collider definitions, and the checks that keep a
// bad definition (zero, negative or non-finite sizes) from reaching Bullet. Knows no world.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

#include "engine/physics/physics_types.h"

namespace engine::physics_detail {

// Smallest size a collider may have (metres); smaller or bad values are raised to it.
inline constexpr float kMinColliderSize = 0.001f;

// Returns def with every bad size, centre or pose replaced by a safe value; each fix is logged
// once as a warning naming `context`.
ColliderDef SanitizeColliderDef(const ColliderDef& def, std::string_view context);

std::unique_ptr<btCollisionShape> MakeShape(const ColliderDef& def);
// Placement of the shape in the body's own frame: the collider's local pose, then its centre.
btTransform ShapePlacement(const ColliderDef& def);
// Radius of the largest sphere the shape surely contains (for continuous collision).
float InnerRadius(const ColliderDef& def);
float Volume(const ColliderDef& def);

// A body's collision shape built from several colliders, with the frame Bullet's body uses
// (centre of mass and principal axes) relative to the body's own frame.
struct BodyShape {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> children;  // owned parts of a compound
    btTransform offset = btTransform::getIdentity();  // body frame -> centre-of-mass frame
    // offset.inverse() and offset.getRotation(), kept: poses and drive targets convert with them.
    btTransform inverseOffset = btTransform::getIdentity().inverse();
    btQuaternion offsetRotation = btTransform::getIdentity().getRotation();
    btVector3 unitInertia{0, 0, 0};  // principal inertia for a mass of 1 kg
    bool compound = false;
};

// Builds the shape of the given colliders (at least one). One collider gives its plain shape,
// so that continuous collision can sweep it; several give a compound.
BodyShape BuildBodyShape(const std::vector<const ColliderDef*>& colliders);
// A shapeless body: a point with the inertia of a 0.5 m sphere.
BodyShape EmptyBodyShape();

}  // namespace engine::physics_detail
