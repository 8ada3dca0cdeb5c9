/*
 * Builds joints out of up to two Bullet constraints, one for limits and one for the angular drive,
 * and manages their life. Creation cleans the definition, records the frames at the present poses,
 * builds the constraints and lets SyncJoint add them once both bodies are in the world. Frames are
 * stored relative to the objects and converted to centres of mass in UpdateJointFrames.
 * CollectBrokenJoints turns constraints that Bullet has disabled into events and destroys them,
 * while ApplyProjection pulls back bodies that have drifted too far. A connected index of kNoIndex
 * means the joint is held by the world.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/joint_constraint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMaxSwingDegrees = 89.0f;  // Bullet's x-y-z angle split is singular at 90° about y

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The joint's frame in its body's frame: x along axis, y as close to secondaryAxis as allowed.
btQuaternion JointFrame(const Vec3& axisIn, const Vec3& secondaryIn) {
    // A bad axis becomes zero here and then falls under the same default as a zero axis.
    Vec3 x = math::Normalized(math::IsFinite(axisIn) ? axisIn : Vec3(0));
    Vec3 y0 = math::IsFinite(secondaryIn) ? secondaryIn : Vec3(0);
    if (x == Vec3(0)) {
        Log::Warning("physics: joint axis is zero; using x");
        x = math::kRight;
    }
    // Two cross products make the axes perpendicular: x (1,0,0) with secondary (1,1,0) gives z
    // (0,0,1) and y (0,1,0), so the part of the secondary axis along x drops out.
    Vec3 z = glm::cross(x, y0);
    // Also catches a zero secondary axis, which has no cross product either.
    if (glm::length(z) < 1e-5f) {
        Log::Warning("physics: joint secondary axis is parallel to its axis; choosing another");
        // Up serves unless x is itself nearly vertical, where the product would again be close to
        // zero.
        z = glm::cross(x, std::abs(x.y) < 0.9f ? math::kUp : math::kForward);
    }
    z = glm::normalize(z);
    Vec3 y = glm::cross(z, x);
    // The arguments run row by row, so the columns are x, y and z: the matrix takes joint
    // coordinates to body coordinates.
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return q.normalized();
}

// Dividing by the length needs one clearly above zero; anything else falls back to no rotation.
Quat NormalisedTarget(const Quat& q) {
    float len = glm::length(q);
    if (math::IsFinite(q) && len > 1e-6f) return q / len;
    Log::Warning("physics: joint target rotation is not a rotation; using identity");
    return math::Identity();
}

// Works on a copy and replaces unusable numbers, so the code that sets Bullet's limits can rely on
// finite, ordered ranges.
ConfigurableJointDef Sanitized(ConfigurableJointDef d) {
    d.linearLimit = std::max(0.0f, Finite(d.linearLimit, 0.0f));
    d.lowAngularXLimit = std::clamp(Finite(d.lowAngularXLimit, 0.0f), -180.0f, 180.0f);
    d.highAngularXLimit = std::clamp(Finite(d.highAngularXLimit, 0.0f), -180.0f, 180.0f);
    // The order matters because Bullet reads lower above upper as a free axis: 40 and -20 would
    // remove the limit, so they become -20 and 40.
    if (d.lowAngularXLimit > d.highAngularXLimit) {
        Log::Warning("physics: joint low x limit is above its high limit; swapped");
        std::swap(d.lowAngularXLimit, d.highAngularXLimit);
    }
    d.angularYLimit = std::clamp(std::abs(Finite(d.angularYLimit, 0.0f)), 0.0f, kMaxSwingDegrees);
    d.angularZLimit = std::clamp(std::abs(Finite(d.angularZLimit, 0.0f)), 0.0f, 180.0f);
    d.projectionDistance = std::max(0.0f, Finite(d.projectionDistance, 0.1f));
    d.projectionAngle = std::clamp(Finite(d.projectionAngle, 180.0f), 0.0f, 180.0f);
    // NaN becomes infinity, which stands for a joint that does not break.
    if (std::isnan(d.breakForce)) d.breakForce = std::numeric_limits<float>::infinity();
    if (!math::IsFinite(d.anchor)) d.anchor = Vec3(0);
    if (!math::IsFinite(d.connectedAnchor)) d.connectedAnchor = Vec3(0);
    return d;
}

// Bullet's 6-dof limits: lower above upper leaves an axis free.
void MotionLimits(JointMotion m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
    if (m == JointMotion::Locked) outLo = outHi = 0;
    if (m == JointMotion::Limited) outLo = lo, outHi = hi;
    if (m == JointMotion::Free) outLo = 1, outHi = -1;
}

// With all six axes free there is nothing to limit, and BuildJointConstraints makes no limits
// constraint.
bool AnyConstrained(const ConfigurableJointDef& d) {
    JointMotion all[] = {d.xMotion, d.yMotion, d.zMotion, d.angularXMotion, d.angularYMotion, d.angularZMotion};
    return std::any_of(std::begin(all), std::end(all), [](JointMotion m) { return m != JointMotion::Free; });
}

void ApplyLimits(JointConstraint& c, const ConfigurableJointDef& d) {
    btVector3 lo, hi;
    JointMotion lin[] = {d.xMotion, d.yMotion, d.zMotion};
    // The linear limit applies to each axis by itself: 0.5 allows -0.5 to 0.5 along x, y and z
    // separately.
    for (int i = 0; i < 3; ++i) MotionLimits(lin[i], -d.linearLimit, d.linearLimit, lo[i], hi[i]);
    c.setLinearLowerLimit(lo);
    c.setLinearUpperLimit(hi);
    float r = math::kDeg2Rad;
    // lo and hi are reused for angles now that the linear values are handed over. Only x has
    // separate low and high limits, so -20° becomes about -0.349 rad; y and z are symmetric.
    MotionLimits(d.angularXMotion, d.lowAngularXLimit * r, d.highAngularXLimit * r, lo[0], hi[0]);
    MotionLimits(d.angularYMotion, -d.angularYLimit * r, d.angularYLimit * r, lo[1], hi[1]);
    MotionLimits(d.angularZMotion, -d.angularZLimit * r, d.angularZLimit * r, lo[2], hi[2]);
    for (int i = 0; i < 3; ++i) c.SetAngularRange(i, lo[i], hi[i]);
}

}  // namespace

// ---- internals

btRigidBody& PhysicsWorld::Impl::RigidOf(uint32_t body) const {
    // Bullet's shared fixed body stands in for the world, so the constraints have two bodies in
    // either case.
    return body == kNoIndex ? btTypedConstraint::getFixedBody() : *bodies.At(body).rb;
}

void PhysicsWorld::Impl::BuildJointConstraints(uint32_t index) {
    JointRecord& j = joints.At(index);
    btRigidBody& owner = RigidOf(j.body);
    btRigidBody& other = RigidOf(j.connected);
    btTransform identity = btTransform::getIdentity();
    if (j.kind == JointKind::Fixed) {
        // The identity frames are placeholders; UpdateJointFrames sets the real ones below.
        j.limits = std::make_unique<btFixedConstraint>(other, owner, identity, identity);
    } else {
        const ConfigurableJointDef& d = j.def;
        if (AnyConstrained(d)) {
            // The connected body comes first and the owner second, and setFrames must be given its
            // frames in the same order.
            auto limits = std::make_unique<JointConstraint>(other, owner, SubstepLength());
            ApplyLimits(*limits, d);
            j.limits = std::move(limits);
        }
        JointMotion ang[] = {d.angularXMotion, d.angularYMotion, d.angularZMotion};
        // A drive is made when at least one angular axis can turn; a locked axis is left undriven.
        if (std::any_of(std::begin(ang), std::end(ang), [](JointMotion m) { return m != JointMotion::Locked; })) {
            j.drive = std::make_unique<AngularDriveConstraint>(owner, other);
            for (int i = 0; i < 3; ++i) j.drive->SetAxisDriven(i, ang[i] != JointMotion::Locked);
            j.drive->SetDrives(d.angularXDrive, d.angularYZDrive);
        }
    }
    UpdateJointFrames(index);
    if (j.limits && std::isfinite(j.def.breakForce)) {
        // Bullet compares impulses, not forces, so the force is multiplied by the substep: 600 at
        // 0.01 gives 6. A negative force counts as 0. An infinite one leaves Bullet's default,
        // which does not break.
        j.limits->setBreakingImpulseThreshold(std::max(0.0f, j.def.breakForce) * SubstepLength());
    }
    LinkDrive(j);
}

// Bullet caps every row of a breakable constraint at its threshold and breaks it when any row
// reaches it, so the drive of a joint that can break stays a constraint of its own.
void PhysicsWorld::Impl::LinkDrive(JointRecord& j) {
    if (j.kind != JointKind::Configurable || !j.limits) return;
    auto& limits = static_cast<JointConstraint&>(*j.limits);
    // The drive joins the limits constraint just when the joint cannot break.
    AngularDriveConstraint* wanted = j.drive && !std::isfinite(j.def.breakForce) ? j.drive.get() : nullptr;
    if (limits.drive() == wanted) return;
    bool inWorld = j.inWorld;
    // The joint must leave the world under the old link and return under the new one, because
    // SetJointInWorld looks at the link to decide whether the drive is a constraint of its own.
    if (inWorld) SetJointInWorld(j, false);
    limits.SetDrive(wanted);
    if (inWorld) SetJointInWorld(j, true);
}

void PhysicsWorld::Impl::SetJointInWorld(JointRecord& j, bool in) {
    // Collision is switched off just between two real bodies; a joint to the world leaves it
    // alone.
    bool noCollision = !j.def.enableCollision && j.connected != kNoIndex;
    bool driveInLimits = j.kind == JointKind::Configurable && j.limits &&
                         static_cast<JointConstraint&>(*j.limits).drive() != nullptr;
    // A drive that is part of the limits constraint is skipped, or it would act twice.
    btTypedConstraint* parts[] = {j.limits.get(), driveInLimits ? nullptr : j.drive.get()};
    for (btTypedConstraint* c : parts) {
        if (!c) continue;
        if (in) {
            world->addConstraint(c, noCollision);
        } else {
            world->removeConstraint(c);
        }
    }
    j.inWorld = in;
}

void PhysicsWorld::Impl::UpdateJointFrames(uint32_t index) {
    JointRecord& j = joints.At(index);
    btTransform ownerOffset = bodies.At(j.body).shape.offset;
    btTransform otherOffset = j.connected == kNoIndex ? btTransform::getIdentity() : bodies.At(j.connected).shape.offset;
    // Undoes each shape's offset: with the centre of mass 0.2 above the object's origin, an anchor
    // at 0.5 sits at 0.3 from the centre. Rebuild calls this because a new shape can change the
    // offset.
    if (j.limits) j.limits->setFrames(otherOffset.inverse() * j.frameInConnected, ownerOffset.inverse() * j.frameInBody);
    if (j.drive) UpdateDriveTarget(j);
}

// Needs j.drive to exist; its callers test that first.
void PhysicsWorld::Impl::UpdateDriveTarget(JointRecord& j) {
    btQuaternion ownerOffset = bodies.At(j.body).shape.offsetRotation;
    btQuaternion otherOffset = j.connected == kNoIndex ? btQuaternion::getIdentity()
                                                       : bodies.At(j.connected).shape.offsetRotation;
    btQuaternion frame = j.frameInBody.getRotation();
    // The body is pulled toward rest · frame · target⁻¹ · frame⁻¹ relative to the connected body.
    btQuaternion wanted = j.restRelative * frame * ToBt(j.target).inverse() * frame.inverse();
    // Turns the wanted rotation between the objects into one between Bullet's centre-of-mass
    // frames. With an identity target, wanted is simply restRelative, the pose at creation.
    j.drive->SetTargetRelative(otherOffset.inverse() * wanted * ownerOffset);
    j.drive->SetJointFrame(ownerOffset.inverse() * frame);
}

void PhysicsWorld::Impl::SyncJoint(uint32_t index) {
    JointRecord& j = joints.At(index);
    // The one place that decides whether a joint belongs in the world. It acts on a change alone,
    // so it may be called after any event that could matter.
    bool want = j.alive && j.enabled && bodies.At(j.body).inWorld &&
                (j.connected == kNoIndex || bodies.At(j.connected).inWorld);
    if (want != j.inWorld) SetJointInWorld(j, want);
}

void PhysicsWorld::Impl::SyncJointsOf(uint32_t body) {
    for (uint32_t j : bodies.At(body).joints) SyncJoint(j);
}

void PhysicsWorld::Impl::DestroyJointAt(uint32_t index) {
    JointRecord& j = joints.At(index);
    // Disabling makes SyncJoint take the constraints out of the world before their record is
    // freed.
    j.enabled = false;
    SyncJoint(index);
    // Both bodies list the joint, so both must forget it; a stale index could later name another
    // joint.
    for (uint32_t body : {j.body, j.connected}) {
        if (body == kNoIndex) continue;
        auto& list = bodies.At(body).joints;
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
    }
    jointOrder.erase(std::remove(jointOrder.begin(), jointOrder.end(), index), jointOrder.end());
    joints.Free(index);
}

void PhysicsWorld::Impl::CollectBrokenJoints() {
    // Destroying a joint edits jointOrder, so the broken ones are listed first (rarely any).
    brokenScratch.clear();
    for (uint32_t index : jointOrder) {
        const JointRecord& j = joints.At(index);
        // Bullet disables a constraint whose impulse reaches its threshold, which is the sign of a
        // break.
        if (j.inWorld && j.limits && !j.limits->isEnabled()) brokenScratch.push_back(index);
    }
    for (uint32_t index : brokenScratch) {
        JointRecord& j = joints.At(index);
        // Filled before the joint is destroyed, while its id and bodies can still be read. For a
        // joint to the world, connectedBody keeps its default.
        JointBreakEvent e;
        e.joint = joints.IdOf(index);
        e.body = bodies.IdOf(j.body);
        if (j.connected != kNoIndex) e.connectedBody = bodies.IdOf(j.connected);
        e.breakForce = j.def.breakForce;
        breakEvents.push_back(e);
        DestroyJointAt(index);
    }
}

// Caches a body's pose for one projection pass; a stamp equal to projectionPass marks it as
// current.
const btTransform& PhysicsWorld::Impl::ProjectionPose(uint32_t body) {
    // A body is the connected side of its children's joints too: its pose is taken once a pass.
    if (projectionPoseAt[body] != projectionPass) {
        projectionPoses[body] = ObjectPose(bodies.At(body));
        projectionPoseAt[body] = projectionPass;
    }
    return projectionPoses[body];
}

void PhysicsWorld::Impl::ApplyProjection() {
    // Resized before the loop, because references into projectionPoses are held while it runs.
    if (projectionPoses.size() < bodies.Slots()) {
        projectionPoses.resize(bodies.Slots());
        projectionPoseAt.resize(bodies.Slots(), 0);
    }
    if (++projectionPass == 0) {  // the stamps wrapped: forget them all
        std::fill(projectionPoseAt.begin(), projectionPoseAt.end(), 0);
        // Skips 0, which is kept to mean that no pose has been read.
        projectionPass = 1;
    }
    static const btTransform kWorld = btTransform::getIdentity();
    // Follows jointOrder, where joints stand in order of creation, so a later joint sees the poses
    // that earlier ones corrected.
    for (uint32_t index : jointOrder) {
        JointRecord& j = joints.At(index);
        const ConfigurableJointDef& d = j.def;
        if (j.kind != JointKind::Configurable || d.projectionMode != JointProjection::PositionAndRotation || !j.inWorld)
            continue;
        BodyRecord& owner = bodies.At(j.body);
        // Just the owner is moved, and it must be dynamic; the connected side is taken as given.
        if (owner.type != BodyType::Dynamic) continue;
        btTransform pose = ProjectionPose(j.body);
        const btTransform& other = j.connected == kNoIndex ? kWorld : ProjectionPose(j.connected);
        bool moved = false;
        if (d.angularXMotion == JointMotion::Locked && d.angularYMotion == JointMotion::Locked &&
            d.angularZMotion == JointMotion::Locked) {
            // The rotation the owner would have if it had kept its relative rotation from
            // creation.
            btQuaternion rest = other.getRotation() * j.restRelative;
            btScalar angle = RotationVector(rest * pose.getRotation().inverse()).length();
            btScalar allowed = d.projectionAngle * math::kDeg2Rad;
            if (angle > allowed) {
                // Turns back just far enough to leave the allowed angle: at 30° with 10° allowed,
                // the fraction 1 - 10/30 turns 20°. The angle is above a limit of at least 0, so
                // the division holds.
                pose.setRotation(slerp(pose.getRotation(), rest, 1 - allowed / angle));
                moved = true;
            }
        }
        if (d.xMotion == JointMotion::Locked && d.yMotion == JointMotion::Locked && d.zMotion == JointMotion::Locked) {
            // Measured after any turn above, since turning the body also moves its anchor.
            btVector3 gap = pose * j.frameInBody.getOrigin() - other * j.frameInConnected.getOrigin();
            btScalar len = gap.length();
            if (len > d.projectionDistance) {
                // A gap of 0.5 with 0.1 allowed moves the body by 0.8 of the gap, or 0.4, leaving
                // 0.1.
                pose.setOrigin(pose.getOrigin() - gap * (1 - d.projectionDistance / len));
                moved = true;
            }
        }
        if (moved) {
            SetObjectPose(owner, pose);
            // Stamp 0 matches no pass, so the next joint that uses this body reads its new pose.
            projectionPoseAt[j.body] = 0;  // read again from the moved body
        }
    }
}

// ---- public

JointId PhysicsWorld::CreateConfigurableJoint(const ConfigurableJointDef& defIn) {
    BodyRecord* body = impl_->bodies.Get(defIn.body);
    BodyRecord* other = defIn.connectedBody ? impl_->bodies.Get(defIn.connectedBody) : nullptr;
    // An unset connected body means the world, but one that was set and no longer exists is an
    // error. A body cannot be joined to itself.
    if (!body || (defIn.connectedBody && !other) || defIn.body == defIn.connectedBody) {
        Log::Warning("physics: configurable joint needs a body and a different connected body or none; ignored");
        return {};
    }
    uint32_t index = impl_->joints.Allocate();
    JointRecord& j = impl_->joints.At(index);
    j.kind = JointKind::Configurable;
    j.body = defIn.body.index;
    j.connected = other ? defIn.connectedBody.index : kNoIndex;
    j.def = Sanitized(defIn);
    j.target = NormalisedTarget(j.def.targetRotation);
    btTransform pose = impl_->ObjectPose(*body);
    btTransform otherPose = other ? impl_->ObjectPose(*other) : btTransform::getIdentity();
    btQuaternion frame = JointFrame(j.def.axis, j.def.secondaryAxis);
    j.frameInBody = btTransform(frame, ToBt(j.def.anchor));
    if (j.def.autoConfigureConnectedAnchor) {
        // Picks the point of the connected body that lies under the anchor now, so the joint
        // starts without a gap. For the world it is a world position: a body at (1,2,0) with
        // anchor (0,0.5,0) gives (1,2.5,0), if unrotated.
        j.def.connectedAnchor = FromBt(otherPose.inverse() * (pose * ToBt(j.def.anchor)));
    }
    j.restRelative = otherPose.getRotation().inverse() * pose.getRotation();
    // Carries the joint frame over to the connected body, so both frames line up at creation and
    // the angles start at 0.
    j.frameInConnected = btTransform(j.restRelative * frame, ToBt(j.def.connectedAnchor));
    impl_->BuildJointConstraints(index);
    // Listed on both bodies so that either one leaving the world takes the joint out through
    // SyncJointsOf.
    body->joints.push_back(index);
    if (other) other->joints.push_back(index);
    impl_->jointOrder.push_back(index);
    impl_->SyncJoint(index);
    return impl_->joints.IdOf(index);
}

JointId PhysicsWorld::CreateFixedJoint(const FixedJointDef& def) {
    BodyRecord* body = impl_->bodies.Get(def.body);
    BodyRecord* other = def.connectedBody ? impl_->bodies.Get(def.connectedBody) : nullptr;
    if (!body || (def.connectedBody && !other) || def.body == def.connectedBody) {
        Log::Warning("physics: fixed joint needs a body and a different connected body or none; ignored");
        return {};
    }
    uint32_t index = impl_->joints.Allocate();
    JointRecord& j = impl_->joints.At(index);
    j.kind = JointKind::Fixed;
    j.body = def.body.index;
    j.connected = other ? def.connectedBody.index : kNoIndex;
    // The shared joint record is reused, so just the fields that fixed joints need are copied into
    // its configurable definition.
    j.def.body = def.body;
    j.def.connectedBody = def.connectedBody;
    j.def.breakForce = std::isnan(def.breakForce) ? std::numeric_limits<float>::infinity() : def.breakForce;
    j.def.enableCollision = def.enableCollision;
    btTransform pose = impl_->ObjectPose(*body);
    btTransform otherPose = other ? impl_->ObjectPose(*other) : btTransform::getIdentity();
    j.frameInBody = btTransform::getIdentity();
    // The owner's pose seen from the connected body becomes the pose to hold, so the bodies stay
    // as they stand now.
    j.frameInConnected = otherPose.inverse() * pose;
    j.restRelative = j.frameInConnected.getRotation();
    impl_->BuildJointConstraints(index);
    body->joints.push_back(index);
    if (other) other->joints.push_back(index);
    impl_->jointOrder.push_back(index);
    impl_->SyncJoint(index);
    return impl_->joints.IdOf(index);
}

void PhysicsWorld::DestroyJoint(JointId id) {
    if (impl_->joints.Get(id)) impl_->DestroyJointAt(id.index);
}

bool PhysicsWorld::IsValid(JointId id) const { return impl_->joints.Get(id) != nullptr; }

void PhysicsWorld::SetJointEnabled(JointId id, bool enabled) {
    auto* j = impl_->joints.Get(id);
    if (!j) return;
    // Stored even while a body is out of the world; SyncJoint adds the joint once everything else
    // allows it.
    j->enabled = enabled;
    impl_->SyncJoint(id.index);
}

void PhysicsWorld::SetTargetRotation(JointId id, const Quat& target) {
    auto* j = impl_->joints.Get(id);
    if (!j || j->kind != JointKind::Configurable) return;
    // The definition keeps the caller's own value, which GetTargetRotation returns, while the
    // drive works with the normalised one.
    j->def.targetRotation = target;
    j->target = NormalisedTarget(target);
    if (j->drive) impl_->UpdateDriveTarget(*j);
}

Quat PhysicsWorld::GetTargetRotation(JointId id) const {
    auto* j = impl_->joints.Get(id);
    return j ? j->def.targetRotation : math::Identity();
}

void PhysicsWorld::SetAngularDrives(JointId id, const JointDrive& x, const JointDrive& yz) {
    auto* j = impl_->joints.Get(id);
    if (!j || j->kind != JointKind::Configurable) return;
    j->def.angularXDrive = x;
    j->def.angularYZDrive = yz;
    // A joint whose angular axes are all locked has no drive, so the values are just stored.
    if (j->drive) j->drive->SetDrives(x, yz);
}

JointDrive PhysicsWorld::GetAngularXDrive(JointId id) const {
    auto* j = impl_->joints.Get(id);
    return j ? j->def.angularXDrive : JointDrive{};
}

JointDrive PhysicsWorld::GetAngularYZDrive(JointId id) const {
    auto* j = impl_->joints.Get(id);
    return j ? j->def.angularYZDrive : JointDrive{};
}

float PhysicsWorld::GetDriveError(JointId id) const {
    auto* j = impl_->joints.Get(id);
    return j && j->drive ? float(j->drive->ErrorAngle()) * math::kRad2Deg : 0.0f;
}

void PhysicsWorld::SetBreakForce(JointId id, float breakForce) {
    auto* j = impl_->joints.Get(id);
    if (!j) return;
    if (std::isnan(breakForce)) {
        Log::Warning("physics: joint break force is not a number; the joint will not break");
        breakForce = std::numeric_limits<float>::infinity();
    }
    j->def.breakForce = breakForce;
    // Without limits there is no constraint that could break, so the value is just kept.
    if (!j->limits) return;
    // An infinite force must be written too, to lift a threshold set earlier. A force of 250 at a
    // substep of 0.01 gives 2.5.
    j->limits->setBreakingImpulseThreshold(std::isfinite(breakForce) ? std::max(0.0f, breakForce) * impl_->SubstepLength()
                                                                      : SIMD_INFINITY);
    // Going between finite and infinite decides whether the drive is part of the limits constraint
    // or stands alone.
    impl_->LinkDrive(*j);
}

}  // namespace engine
