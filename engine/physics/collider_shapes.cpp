/*
 * Turns collider definitions into the Bullet shape, frame and unit inertia that a rigid body
 * needs. SanitizeColliderDef has to come first, because the functions after it use sizes, rotation
 * and direction without checking them. BuildBodyShape then combines MakeShape, ShapePlacement and,
 * for several colliders, Volume into one BodyShape, whose offset relates the body's own frame to
 * the centre-of-mass frame. No state is kept between calls.
 */
#include "engine/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"

namespace engine::physics_detail {
namespace {

constexpr float kMaxColliderSize = 1.0e4f;

// Both ends of the range are allowed. A finite value loses its sign before it is clamped, so -2
// becomes 2, 0 becomes 0.001 and 20000 becomes 10000; NaN and infinities become 0.001.
float SafeSize(float v, std::string_view what, std::string_view context) {
    if (std::isfinite(v) && v >= kMinColliderSize && v <= kMaxColliderSize) return v;
    float fixed = std::isfinite(v) ? std::clamp(std::abs(v), kMinColliderSize, kMaxColliderSize) : kMinColliderSize;
    Log::Warning(std::string(context) + ": collider " + std::string(what) + " " + std::to_string(v) +
                 " is not a usable size; using " + std::to_string(fixed));
    return fixed;
}

Vec3 SafeVector(const Vec3& v, std::string_view what, std::string_view context) {
    if (math::IsFinite(v)) return v;
    Log::Warning(std::string(context) + ": collider " + std::string(what) + " is not finite; using zero");
    return Vec3(0);
}

// A quaternion of another length is scaled to unit length without a warning. Near zero length the
// division would give no meaningful direction, so identity takes its place.
Quat SafeRotation(const Quat& q, std::string_view context) {
    float len = glm::length(q);
    if (math::IsFinite(q) && len > 1e-6f) return q / len;
    Log::Warning(std::string(context) + ": collider rotation is not a rotation; using identity");
    return math::Identity();
}

// Length of the cylinder between the caps, which is what Bullet's capsules take: height 2 with
// radius 0.5 gives 1. A height below twice the radius gives 0, which leaves a sphere.
float Capsule(const ColliderDef& d) { return std::max(0.0f, d.height - 2.0f * d.radius); }

}  // namespace

ColliderDef SanitizeColliderDef(const ColliderDef& def, std::string_view context) {
    ColliderDef d = def;
    d.localPosition = SafeVector(d.localPosition, "position", context);
    d.localRotation = SafeRotation(d.localRotation, context);
    d.center = SafeVector(d.center, "center", context);
    if (d.shape == ShapeType::Box) {
        d.size = {SafeSize(d.size.x, "size.x", context), SafeSize(d.size.y, "size.y", context),
                  SafeSize(d.size.z, "size.z", context)};
    } else {
        d.radius = SafeSize(d.radius, "radius", context);
    }
    // Must follow the radius repair, since the fallback height is built from the radius.
    if (d.shape == ShapeType::Capsule && !(std::isfinite(d.height) && d.height >= 0)) {
        Log::Warning(std::string(context) + ": capsule height is not usable; using twice the radius");
        d.height = 2.0f * d.radius;
    }
    if (d.direction < 0 || d.direction > 2) {
        Log::Warning(std::string(context) + ": capsule direction " + std::to_string(d.direction) + " is not 0, 1 or 2; using 1");
        d.direction = 1;
    }
    if (d.layer < 0 || d.layer > 31) {
        Log::Warning(std::string(context) + ": layer " + std::to_string(d.layer) + " is outside 0..31; using 0");
        d.layer = 0;
    }
    if (!std::isfinite(d.friction) || d.friction < 0) d.friction = 0.6f;
    // NaN has to go before the clamp, which would let it through because comparisons with NaN are
    // false.
    if (!std::isfinite(d.bounciness)) d.bounciness = 0.0f;
    d.bounciness = std::clamp(d.bounciness, 0.0f, 1.0f);
    return d;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderDef& d) {
    switch (d.shape) {
        case ShapeType::Sphere: return std::make_unique<btSphereShape>(d.radius);
        case ShapeType::Capsule: {
            float len = Capsule(d);
            if (d.direction == 0) return std::make_unique<btCapsuleShapeX>(d.radius, len);
            if (d.direction == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, len);
            return std::make_unique<btCapsuleShape>(d.radius, len);
        }
        case ShapeType::Box: break;
    }
    btVector3 half = ToBt(d.size * 0.5f);
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps a box's margin inside its extents; a thin box needs a thinner margin.
    btScalar smallest = std::min({half.x(), half.y(), half.z()});
    // The 0.04 cap applies from a half extent of 0.2 up; a box 0.1 thick has a half extent of 0.05
    // and gets 0.01.
    box->setMargin(std::min(btScalar(0.04), smallest * btScalar(0.2)));
    return box;
}

btTransform ShapePlacement(const ColliderDef& d) {
    // The centre is given in the collider's rotated frame. With position (0,1,0), a quarter turn
    // about z and centre (1,0,0), the centre turns to (0,1,0) and the origin is (0,2,0).
    Vec3 origin = d.localPosition + d.localRotation * d.center;
    return MakeTransform(origin, d.localRotation);
}

float InnerRadius(const ColliderDef& d) {
    // The shortest edge limits the sphere: a 2 x 1 x 0.5 box gives 0.25.
    if (d.shape == ShapeType::Box) return 0.5f * std::min({d.size.x, d.size.y, d.size.z});
    return d.radius;
}

float Volume(const ColliderDef& d) {
    float r = d.radius;
    switch (d.shape) {
        case ShapeType::Box: return d.size.x * d.size.y * d.size.z;
        case ShapeType::Sphere: return 4.0f / 3.0f * math::kPi * r * r * r;
        // Cylinder plus two half spheres, with the common factor πr² taken out.
        case ShapeType::Capsule: return math::kPi * r * r * (Capsule(d) + 4.0f / 3.0f * r);
    }
    return 0.0f;
}

BodyShape BuildBodyShape(const std::vector<const ColliderDef*>& colliders) {
    BodyShape out;
    if (colliders.size() == 1) {
        out.root = MakeShape(*colliders[0]);
        // A box, sphere or capsule is symmetric about its own centre and axes, so its placement
        // already is the centre-of-mass frame.
        out.offset = ShapePlacement(*colliders[0]);
        out.root->calculateLocalInertia(1, out.unitInertia);
        out.inverseOffset = out.offset.inverse();
        out.offsetRotation = out.offset.getRotation();
        return out;
    }
    auto compound = std::make_unique<btCompoundShape>(true, int(colliders.size()));
    std::vector<btScalar> masses;
    btScalar total = 0;
    for (const ColliderDef* d : colliders) {
        out.children.push_back(MakeShape(*d));
        // The compound keeps only a raw pointer; out.children owns the part and must live as long
        // as the compound is used.
        compound->addChildShape(ShapePlacement(*d), out.children.back().get());
        masses.push_back(std::max(Volume(*d), 1e-9f));
        total += masses.back();
    }
    // Volume stands in for mass, as if density were uniform. Volumes 3 and 1 become 0.75 and 0.25,
    // so the inertia computed below is for 1 kg in total.
    for (btScalar& m : masses) m /= total;
    // Bullet's body frame must sit at the centre of mass on the principal axes: shift the
    // children so the compound is expressed in that frame.
    btTransform principal;
    btVector3 inertia;
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // Passing false puts off the bounding box update, which is done once after the loop.
        compound->updateChildTransform(i, principal.inverse() * compound->getChildTransform(i), false);
    }
    compound->recalculateLocalAabb();
    out.offset = principal;
    out.inverseOffset = principal.inverse();
    out.offsetRotation = principal.getRotation();
    out.unitInertia = inertia;
    out.compound = true;
    out.root = std::move(compound);
    return out;
}

BodyShape EmptyBodyShape() {
    BodyShape out;
    out.root = std::make_unique<btEmptyShape>();
    out.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // 2/5 m r² with r = 0.5
    return out;
}

}  // namespace engine::physics_detail
