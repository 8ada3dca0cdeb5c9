/*
 * Keeps the rigid bodies of the world: public calls find a record by id, store the new value there
 * and hand it to Bullet through the Apply helpers. Callers work with the object's own pose and
 * Bullet with the centre of mass, so ObjectPose and SetObjectPose convert with the shape's offset.
 * A change of colliders or type goes through Rebuild, which takes the body out, gives it a new
 * shape and puts it back. Getters answer an unknown id with a neutral value, and setters ignore
 * it.
 */
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Per-substep damping for Bullet's v *= (1 - d)^h that gives v /= 1 + drag·h each substep.
btScalar BulletDamping(float drag, float h) {
    // The negated test makes NaN give no damping as well.
    if (!(drag > 0)) return 0;
    // Solves (1 - d)^h = 1 / (1 + drag·h) for d. With drag 2 and h 0.01, d = 1 - 1.02^-100 ≈
    // 0.862, and Bullet's 0.138^0.01 ≈ 0.980 is 1 / 1.02.
    return btScalar(1.0 - std::pow(1.0 + double(drag) * h, -1.0 / h));
}

// One NaN or infinite component would spread through Bullet's maths, so callers drop the whole
// call when this returns false.
bool CheckFinite(const Vec3& v, const char* what) {
    if (math::IsFinite(v)) return true;
    Log::Warning(std::string("physics: ") + what + " is not finite; ignored");
    return false;
}

// Unlike CheckFinite this hands back a usable value: NaN, infinite or negative drag becomes 0,
// which then replaces the old drag.
float ValidDrag(float drag, const char* what) {
    if (std::isfinite(drag) && drag >= 0) return drag;
    Log::Warning(std::string("physics: ") + what + " " + std::to_string(drag) + " is not usable; using 0");
    return 0.0f;
}

}  // namespace

// ---- internals

btTransform PhysicsWorld::Impl::ObjectPose(const BodyRecord& b) const {
    return Compose(b.rb->getWorldTransform(), b.shape.inverseOffset);
}

void PhysicsWorld::Impl::SetObjectPose(BodyRecord& b, const btTransform& pose) {
    btTransform com = Compose(pose, b.shape.offset);
    b.rb->setWorldTransform(com);
    b.rb->setInterpolationWorldTransform(com);
    // stepStart and target move along, so neither keeps a pose from before the jump; a kinematic
    // target set earlier is overwritten.
    b.stepStart = com;
    b.target = com;
    // The world-space inertia depends on the rotation just written.
    b.rb->updateInertiaTensor();
    // Outside the world the body has no broadphase proxy whose box could be updated.
    if (b.inWorld) world->updateSingleAabb(b.rb.get());
    PlaceTriggerObjects(b);
}

void PhysicsWorld::Impl::ApplyMassProperties(BodyRecord& b) {
    bool dynamic = b.type == BodyType::Dynamic;
    // unitInertia is for mass 1, so 0.4 about an axis becomes 2 for a mass of 5. Static and
    // kinematic bodies get mass 0, which Bullet treats as immovable.
    btVector3 inertia = dynamic ? b.shape.unitInertia * b.mass : btVector3(0, 0, 0);
    b.rb->setMassProps(dynamic ? b.mass : 0, inertia);
    // setMassProps sets the static flag itself when the mass is 0, so both type flags are cleared
    // after it and chosen again; otherwise a kinematic body would also count as static.
    int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rb->setCollisionFlags(flags);
    b.rb->setAngularFactor(b.freezeRotation ? 0 : 1);
    b.rb->updateInertiaTensor();
    // BT_DISABLE_WORLD_GRAVITY keeps addRigidBody from giving the body the world's gravity behind
    // the record's back.
    int rbFlags = b.rb->getFlags();
    if (b.useGravity && dynamic) {
        b.rb->setFlags(rbFlags & ~BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(ToBt(settings.gravity));  // Bullet keeps gravity as a force: mass changes it
    } else {
        b.rb->setFlags(rbFlags | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::ApplyDamping(BodyRecord& b) {
    float h = SubstepLength();
    // The damping values hold for one substep length, so they must be worked out again if that
    // length changes.
    b.rb->setDamping(BulletDamping(b.drag, h), BulletDamping(b.angularDrag, h));
}

void PhysicsWorld::Impl::ApplyActivation(BodyRecord& b) {
    if (b.type == BodyType::Static) return;
    // Kinematic bodies must stay awake for Bullet to derive their velocity.
    bool sleepy = b.allowSleep && b.type == BodyType::Dynamic;
    // The plain setter refuses to leave DISABLE_DEACTIVATION, hence the forced one. For the same
    // reason activate leaves that state in place and just resets the idle timer.
    b.rb->forceActivationState(sleepy ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b.rb->activate(true);
}

void PhysicsWorld::Impl::AddToWorld(uint32_t index) {
    BodyRecord& b = bodies.At(index);
    if (b.inWorld) return;
    int group = 0, mask = 0;
    // A body without enabled colliders gets group 0 and mask 0: it can move, but LayerPairFilter
    // pairs it with nothing.
    FilterOf(b.shapeColliders, group, mask);
    world->addRigidBody(b.rb.get(), group, mask);
    ApplyMassProperties(b);  // addRigidBody resets gravity
    ApplyActivation(b);
    // Must be set before the next two steps: AddTriggerObjectIfNeeded and SyncJoint read inWorld
    // and would otherwise leave triggers and joints out.
    b.inWorld = true;
    for (uint32_t c : b.colliders) AddTriggerObjectIfNeeded(c);
    SyncJointsOf(index);
}

void PhysicsWorld::Impl::RemoveFromWorld(uint32_t index) {
    BodyRecord& b = bodies.At(index);
    if (!b.inWorld) return;
    // Cleared first so that SyncJoint finds the body gone and removes its constraints while the
    // rigid body is still in Bullet's world.
    b.inWorld = false;
    SyncJointsOf(index);
    for (uint32_t c : b.colliders) {
        RemoveTriggerObject(c);
        DropPairsOf(colliders.IdOf(c));
    }
    world->removeRigidBody(b.rb.get());
}

// Remakes the shape from the enabled colliders while keeping pose and velocity. Touching pairs
// stay tracked, so a contact that lasts through the rebuild goes on as a stay event instead of an
// exit and a new enter.
void PhysicsWorld::Impl::Rebuild(uint32_t index) {
    BodyRecord& b = bodies.At(index);
    // Read with the old offset; SetObjectPose writes it back with the new one, so the object stays
    // put even if its centre of mass shifts.
    btTransform pose = ObjectPose(b);
    btVector3 velocity = b.rb->getLinearVelocity(), angular = b.rb->getAngularVelocity();
    bool wasIn = b.inWorld;
    for (uint32_t c : b.colliders) RemoveTriggerObject(c);
    if (wasIn) world->removeRigidBody(b.rb.get());
    b.inWorld = false;

    std::vector<uint32_t> solids, triggers;
    for (uint32_t c : b.colliders) {
        const ColliderRecord& rec = colliders.At(c);
        if (rec.enabled) (rec.def.isTrigger ? triggers : solids).push_back(c);
    }
    // Solids form the body's own shape, and triggers beside them become separate objects that
    // follow it. With triggers alone, the body itself carries them and no extra object is made.
    b.triggerOnly = solids.empty() && !triggers.empty();
    b.shapeColliders = solids.empty() ? triggers : solids;
    std::vector<const ColliderDef*> defs;
    // The order must match shapeColliders, because ResolveCollider uses Bullet's child index as a
    // position in that list.
    for (uint32_t c : b.shapeColliders) defs.push_back(&colliders.At(c).def);
    b.shape = defs.empty() ? EmptyBodyShape() : BuildBodyShape(defs);
    b.rb->setCollisionShape(b.shape.root.get());

    int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger body or an empty one must not push others. UpdateContacts reads the same flag to
    // tell triggers from solids.
    if (b.triggerOnly || defs.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Friction anchors keep a contact's first point for friction, so feet that stand still
    // do not creep (a standing boxer drifted 0.15 m in 30 s without them, 0.005 m with).
    flags |= btCollisionObject::CF_HAS_FRICTION_ANCHOR;
    b.rb->setCollisionFlags(flags);
    if (!defs.empty()) {
        // Bullet keeps one friction and one restitution per body, so the first collider in the
        // shape sets them for the whole body.
        b.rb->setFriction(defs[0]->friction);
        b.rb->setRestitution(defs[0]->bounciness);
    }
    ApplyMassProperties(b);
    SetObjectPose(b, pose);
    b.rb->setLinearVelocity(velocity);
    b.rb->setAngularVelocity(angular);
    // A single convex shape can be swept; Bullet never sweeps compounds.
    b.continuous = b.type == BodyType::Dynamic && !b.shape.compound && defs.size() == 1 && !b.triggerOnly;
    // With r = 0.5, a body that moves more than 0.5 in a substep is swept as a sphere of radius
    // 0.4. A threshold of 0 turns sweeping off.
    float r = b.continuous ? InnerRadius(*defs[0]) : 0.0f;
    b.rb->setCcdMotionThreshold(r);
    b.rb->setCcdSweptSphereRadius(0.8f * r);

    if (wasIn) {
        int group = 0, mask = 0;
        FilterOf(b.shapeColliders, group, mask);
        world->addRigidBody(b.rb.get(), group, mask);
        ApplyMassProperties(b);
        ApplyActivation(b);
        b.inWorld = true;
        for (uint32_t c : b.colliders) AddTriggerObjectIfNeeded(c);
    }
    // Bullet wants joint frames relative to the centre of mass, which the new shape may have
    // moved.
    for (uint32_t j : b.joints) UpdateJointFrames(j);
}

void PhysicsWorld::Impl::DestroyBodyAt(uint32_t index) {
    // Leaving the world first ends contacts and constraints while the collider and joint records
    // still exist.
    RemoveFromWorld(index);
    BodyRecord& b = bodies.At(index);
    // Walks a copy, since DestroyJointAt erases the joint from this very list.
    for (uint32_t j : std::vector<uint32_t>(b.joints)) DestroyJointAt(j);
    for (uint32_t c : bodies.At(index).colliders) {
        RemoveTriggerObject(c);
        colliders.Free(c);
    }
    bodies.Free(index);
}

// ---- public

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    uint32_t index = impl_->bodies.Allocate();
    BodyRecord& b = impl_->bodies.At(index);
    b.type = def.type;
    b.mass = def.mass;
    // Only a dynamic body gets a warning, as the mass of the others has no effect. The stored 1
    // still matters if SetKinematic later makes a kinematic body dynamic.
    if (!(std::isfinite(def.mass) && def.mass > 0)) {
        if (def.type == BodyType::Dynamic) {
            Log::Warning("physics: body mass " + std::to_string(def.mass) + " is not positive; using 1");
        }
        b.mass = 1.0f;
    }
    b.drag = ValidDrag(def.drag, "drag");
    b.angularDrag = ValidDrag(def.angularDrag, "angular drag");
    b.useGravity = def.useGravity;
    b.freezeRotation = def.freezeRotation;
    b.allowSleep = def.allowSleep;
    b.userData = def.userData;
    // The first AddCollider replaces this empty shape through Rebuild.
    b.shape = EmptyBodyShape();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.root.get());
    b.rb = std::make_unique<btRigidBody>(info);
    // The user index leads from a Bullet object back to its record. The second index is -1 on
    // bodies and a collider index on trigger objects, which is how ResolveCollider tells them
    // apart.
    b.rb->setUserIndex(int(index));
    b.rb->setUserIndex2(-1);
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    impl_->ApplyMassProperties(b);
    impl_->ApplyDamping(b);
    Vec3 position = def.position;
    Quat rotation = def.rotation;
    // A rotation of almost no length cannot be normalised. One bad part resets both position and
    // rotation.
    if (!math::IsFinite(position) || !math::IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
        Log::Warning("physics: body pose is not finite; placed at the origin");
        position = Vec3(0);
        rotation = math::Identity();
    }
    rotation = glm::normalize(rotation);
    impl_->SetObjectPose(b, MakeTransform(position, rotation));
    impl_->AddToWorld(index);
    return impl_->bodies.IdOf(index);
}

void PhysicsWorld::DestroyBody(BodyId id) {
    if (impl_->bodies.Get(id)) impl_->DestroyBodyAt(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->bodies.Get(id) != nullptr; }

// Disabling keeps the record, its colliders and its joints, and just takes them out of the world
// until the body is enabled again.
void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    auto* b = impl_->bodies.Get(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled) {
        impl_->AddToWorld(id.index);
    } else {
        impl_->RemoveFromWorld(id.index);
    }
}

bool PhysicsWorld::IsBodyEnabled(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b && b->enabled;
}

uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? b->userData : 0;
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    auto* b = impl_->bodies.Get(id);
    if (!b || b->type == BodyType::Static) return;
    BodyType type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (b->type == type) return;
    b->type = type;
    if (kinematic) {
        // Zeroed before Rebuild, which carries the present velocity over to the re-added body.
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Rebuild re-adds the body so Bullet's lists and the sweep settings follow the new type.
    impl_->Rebuild(id.index);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return GetBodyType(id) == BodyType::Kinematic; }

Vec3 PhysicsWorld::GetPosition(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? FromBt(impl_->ObjectPose(*b).getOrigin()) : Vec3(0);
}

Quat PhysicsWorld::GetRotation(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? FromBt(impl_->ObjectPose(*b).getRotation()) : math::Identity();
}

void PhysicsWorld::GetPose(BodyId id, Vec3& position, Quat& rotation) const {
    auto* b = impl_->bodies.Get(id);
    if (!b) {
        position = Vec3(0);
        rotation = math::Identity();
        return;
    }
    btTransform pose = impl_->ObjectPose(*b);
    position = FromBt(pose.getOrigin());
    rotation = FromBt(pose.getRotation());
}

Vec3 PhysicsWorld::GetWorldCenterOfMass(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    // The rigid body's origin is the centre of mass itself, so no offset is undone here.
    return b ? FromBt(b->rb->getCenterOfMassPosition()) : Vec3(0);
}

void PhysicsWorld::SetPose(BodyId id, const Vec3& position, const Quat& rotation) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !CheckFinite(position, "body position") || !math::IsFinite(rotation) || glm::length(rotation) < 1e-6f) return;
    impl_->SetObjectPose(*b, MakeTransform(position, glm::normalize(rotation)));
}

// Records where the body should go and moves nothing yet; a later call replaces the target.
void PhysicsWorld::SetKinematicTarget(BodyId id, const Vec3& position, const Quat& rotation) {
    auto* b = impl_->bodies.Get(id);
    if (!b || b->type != BodyType::Kinematic) return;
    if (!CheckFinite(position, "kinematic target") || !math::IsFinite(rotation) || glm::length(rotation) < 1e-6f) return;
    b->target = MakeTransform(position, glm::normalize(rotation)) * b->shape.offset;
    b->hasTarget = true;
}

Vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vec3(0);
}

void PhysicsWorld::SetVelocity(BodyId id, const Vec3& v) {
    auto* b = impl_->bodies.Get(id);
    // Bullet derives a kinematic body's velocity from its motion, so only dynamic bodies accept
    // one.
    if (!b || b->type != BodyType::Dynamic || !CheckFinite(v, "velocity")) return;
    b->rb->setLinearVelocity(ToBt(v));
    b->rb->activate(true);
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const Vec3& w) {
    auto* b = impl_->bodies.Get(id);
    if (!b || b->type != BodyType::Dynamic || !CheckFinite(w, "angular velocity")) return;
    // The angular factor is 0 while rotation is frozen, so a frozen body keeps zero spin whatever
    // is asked.
    b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

Vec3 PhysicsWorld::GetPointVelocity(BodyId id, const Vec3& p) const {
    auto* b = impl_->bodies.Get(id);
    if (!b) return Vec3(0);
    // Bullet adds w × r, with r from the centre of mass in world axes: spin (0,0,3) at r (2,0,0)
    // adds (0,6,0).
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(p) - b->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::GetMass(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    // A bad mass keeps the old one, whereas CreateBody falls back to 1.
    if (!(std::isfinite(mass) && mass > 0)) {
        Log::Warning("physics: body mass " + std::to_string(mass) + " is not positive; kept " + std::to_string(b->mass));
        return;
    }
    b->mass = mass;
    impl_->ApplyMassProperties(*b);
}

float PhysicsWorld::GetDrag(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? b->drag : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    b->drag = ValidDrag(drag, "drag");
    impl_->ApplyDamping(*b);
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    b->angularDrag = ValidDrag(drag, "angular drag");
    impl_->ApplyDamping(*b);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool use) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    b->useGravity = use;
    impl_->ApplyMassProperties(*b);
}

void PhysicsWorld::SetFreezeRotation(BodyId id, bool freeze) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    b->freezeRotation = freeze;
    // The angular factor blocks new spin but does not remove spin the body already has.
    if (freeze) b->rb->setAngularVelocity(btVector3(0, 0, 0));
    impl_->ApplyMassProperties(*b);
}

bool PhysicsWorld::IsContinuous(BodyId id) const {
    auto* b = impl_->bodies.Get(id);
    return b && b->continuous;
}

// Force and Acceleration add up in heldForce, while Impulse and VelocityChange alter the velocity
// at once.
void PhysicsWorld::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !b->inWorld || b->type != BodyType::Dynamic || !CheckFinite(force, "force")) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->heldForce += f; break;
        case ForceMode::Acceleration: b->heldForce += f * b->mass; break;
        case ForceMode::Impulse: b->rb->applyCentralImpulse(f); break;
        // Bullet divides an impulse by the mass: with mass 2, a change of 3 needs impulse 6.
        case ForceMode::VelocityChange: b->rb->applyCentralImpulse(f * b->mass); break;
    }
    b->rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vec3& force, const Vec3& point, ForceMode mode) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !b->inWorld || b->type != BodyType::Dynamic || !CheckFinite(force, "force") ||
        !CheckFinite(point, "force position"))
        return;
    btVector3 f = ToBt(force);
    // Taken from the present centre of mass. A force (0,5,0) at arm (2,0,0) adds torque (0,0,10).
    btVector3 arm = ToBt(point) - b->rb->getCenterOfMassPosition();
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= b->mass;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b->heldForce += f;
        b->heldTorque += arm.cross(f);
    } else {
        b->rb->applyImpulse(f, arm);
    }
    b->rb->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const Vec3& torque, ForceMode mode) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !b->inWorld || b->type != BodyType::Dynamic || !CheckFinite(torque, "torque")) return;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scaled by the world inertia so the body turns as asked whatever its mass.
        btMatrix3x3 inv = b->rb->getInvInertiaTensorWorld();
        // Without a usable inertia the inverse cannot be turned back, so the call has no effect.
        if (std::abs(inv.determinant()) < 1e-12f) return;
        // With inertia 4 about an axis, a request of 3 becomes 12, which Bullet divides by 4
        // again.
        t = inv.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b->heldTorque += t;
    } else {
        b->rb->applyTorqueImpulse(t);
    }
    b->rb->activate(true);
}

}  // namespace engine
