/*
 * Builds the Bullet world, keeps the layer collision matrix and advances the simulation by one
 * fixed step at a time. The public methods work on Impl, which owns the Bullet objects and the
 * body, collider and joint records. A step opens the event lists, runs the substeps, then finishes
 * in EndStep. Each substep places kinematic bodies and trigger objects and applies held forces
 * before Bullet simulates. Those forces and kinematic targets stay in the body records until
 * EndStep clears them, so they last for exactly one step.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/row_solver.h"
#include "engine/physics/step_world.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kMaxSubsteps = 8;
constexpr int kMaxIterations = 100;

// Friction and bounciness of a touching pair are the mean of the two surfaces, so a 0.6 glove
// on a 0.6 floor grips like 0.6 rather than Bullet's product 0.36.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
// A bounciness of 1 against 0 gives 0.5, where Bullet's own product would give no bounce at all.
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

PhysicsSettings Validated(PhysicsSettings s) {
    // At least one substep is needed because the step length is divided by this count. A value of
    // 0 becomes 1, and 12 becomes 8.
    if (s.substeps < 1 || s.substeps > kMaxSubsteps) {
        Log::Warning("physics: substeps " + std::to_string(s.substeps) + " outside 1.." + std::to_string(kMaxSubsteps));
        s.substeps = std::clamp(s.substeps, 1, kMaxSubsteps);
    }
    if (s.solverIterations < 1 || s.solverIterations > kMaxIterations) {
        Log::Warning("physics: solver iterations " + std::to_string(s.solverIterations) + " outside 1.." +
                     std::to_string(kMaxIterations));
        s.solverIterations = std::clamp(s.solverIterations, 1, kMaxIterations);
    }
    if (!math::IsFinite(s.gravity)) {
        Log::Warning("physics: gravity is not finite; using -9.81 on y");
        s.gravity = {0, -9.81f, 0};
    }
    return s;
}

// Guards both the index into layerMasks and the shift by a layer number, which is undefined for a
// 32-bit value from 32 up.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

// Every layer collides with every other until a mask is set. The world is built last because it
// takes raw pointers to the parts made before it.
PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(Validated(s)) {
    layerMasks.fill(~0u);
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<FilteringDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    solver = std::make_unique<RowSolver>();
    world = std::make_unique<StepWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = settings.solverIterations;
    // These two callbacks are globals in Bullet, so they apply to every Bullet world in the
    // process, not just this one.
    gCalculateCombinedFrictionCallback = &MeanFriction;
    gCalculateCombinedRestitutionCallback = &MeanRestitution;
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world walks its objects when it goes, so every one leaves it first.
    for (uint32_t j : std::vector<uint32_t>(jointOrder)) DestroyJointAt(j);
    for (uint32_t i = 0; i < bodies.Slots(); ++i) {
        if (bodies.At(i).alive) DestroyBodyAt(i);
    }
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
// Defaulted here because unique_ptr needs the complete Impl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.Live(); }
btDiscreteDynamicsWorld* PhysicsWorld::NativeWorld() { return impl_->world.get(); }

// ---- layers

void PhysicsWorld::SetLayerCollisionMasks(const std::array<uint32_t, 32>& masks) {
    impl_->layerMasks = masks;
    impl_->RefilterAll();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("physics: layer pair " + std::to_string(a) + ", " + std::to_string(b) + " is outside 0..31");
        return;
    }
    // Both rows are written to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5 change together.
    auto set = [collide](uint32_t& row, int bit) { row = collide ? row | (1u << bit) : row & ~(1u << bit); };
    set(impl_->layerMasks[a], b);
    set(impl_->layerMasks[b], a);
    impl_->RefilterAll();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    // SetLayerCollisionMasks stores its rows as given, so they may disagree; a pair set in one row
    // only reads as not colliding.
    return ((impl_->layerMasks[a] >> b) & 1u) && ((impl_->layerMasks[b] >> a) & 1u);
}

// ---- stepping

void PhysicsWorld::Step() { impl_->Step(); }
const std::vector<ContactEvent>& PhysicsWorld::ContactEvents() const { return impl_->contactEvents; }
const std::vector<JointBreakEvent>& PhysicsWorld::JointBreakEvents() const { return impl_->breakEvents; }

void PhysicsWorld::Impl::Step() {
    RecycleEvents();
    breakEvents.clear();
    // Exits queued by removals since the last step open this step's list. The swap hands whatever
    // contactEvents still holds to pendingExits, so last step's events have to be recycled before
    // it.
    contactEvents.swap(pendingExits);
    for (int s = 0; s < settings.substeps; ++s) RunSubstep(s);
    EndStep();
}

// Must run before the first substep moves anything: preStepPose is what RecoverIfNonFinite returns
// to, and stepStart is the fixed end of the kinematic interpolation.
void PhysicsWorld::Impl::BeginStep(BodyRecord& b) {
    b.preStepVelocity = b.rb->getLinearVelocity();
    b.preStepAngular = b.rb->getAngularVelocity();
    b.preStepPose = b.rb->getWorldTransform();
    if (b.type != BodyType::Kinematic) return;
    b.stepStart = b.rb->getWorldTransform();
    if (!b.hasTarget) b.target = b.stepStart;
}

void PhysicsWorld::Impl::RunSubstep(int index) {
    // The fraction of the step reached at the end of this substep: with two substeps it is 0.5,
    // then 1, so the last one lands on the target.
    btScalar t = btScalar(index + 1) / btScalar(settings.substeps);
    for (uint32_t i = 0; i < bodies.Slots(); ++i) {
        BodyRecord& b = bodies.At(i);
        if (!b.alive || !b.inWorld) continue;
        if (index == 0) BeginStep(b);  // in the same pass: one walk over the bodies fewer
        if (b.type == BodyType::Kinematic && b.hasTarget) {
            // Bullet derives a kinematic body's velocity from its move within each substep.
            btTransform pose(slerp(b.stepStart.getRotation(), b.target.getRotation(), t),
                             lerp(b.stepStart.getOrigin(), b.target.getOrigin(), t));
            b.rb->setWorldTransform(pose);
        } else if (b.type == BodyType::Dynamic) {
            // Bullet clears forces after every stepSimulation, so held forces go in each substep.
            if (!b.heldForce.isZero()) b.rb->applyCentralForce(b.heldForce);
            if (!b.heldTorque.isZero()) b.rb->applyTorque(b.heldTorque);
        }
        // Trigger objects follow after the kinematic pose is set and before Bullet runs, so they
        // are tested where their body is.
        if (b.type != BodyType::Static) PlaceTriggerObjects(b);
    }
    btScalar h = SubstepLength();
    // With zero as the maximum substep count, Bullet takes a single step of exactly h instead of
    // accumulating time; two substeps of a 0.02 s step give h = 0.01.
    world->stepSimulation(h, 0, h);
}

void PhysicsWorld::Impl::EndStep() {
    for (uint32_t i = 0; i < bodies.Slots(); ++i) {
        BodyRecord& b = bodies.At(i);
        if (!b.alive) continue;
        // Cleared for disabled bodies too, so a force or target given while out of the world does
        // not act once the body returns.
        b.heldForce.setZero();
        b.heldTorque.setZero();
        b.hasTarget = false;
        if (b.inWorld && b.type == BodyType::Dynamic) RecoverIfNonFinite(i);
    }
    // Runs after the recovery loop, so joints and contacts see the restored poses.
    CollectBrokenJoints();
    ApplyProjection();
    UpdateContacts();
}

void PhysicsWorld::Impl::RecoverIfNonFinite(uint32_t index) {
    BodyRecord& b = bodies.At(index);
    const btTransform& t = b.rb->getWorldTransform();
    // Bullet writes the basis from a quaternion, so it is a rotation whenever it is finite.
    const btMatrix3x3& m = t.getBasis();
    bool finite = IsFiniteBt(t.getOrigin()) && IsFiniteBt(b.rb->getLinearVelocity()) &&
                  IsFiniteBt(b.rb->getAngularVelocity()) && IsFiniteBt(m[0]) && IsFiniteBt(m[1]) && IsFiniteBt(m[2]);
    if (finite) return;
    // A blown-up body would poison its whole island; put it back where it was, at rest.
    Log::Error("physics: body " + std::to_string(index) + " went non-finite in a step; put back at rest where it was");
    b.rb->setWorldTransform(b.preStepPose);
    // Bullet keeps this transform separately, and setWorldTransform does not update it.
    b.rb->setInterpolationWorldTransform(b.preStepPose);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    // The world-space inertia and the broadphase box both derive from the pose, so they are
    // recomputed after it is restored.
    b.rb->updateInertiaTensor();
    world->updateSingleAabb(b.rb.get());
}

}  // namespace engine
