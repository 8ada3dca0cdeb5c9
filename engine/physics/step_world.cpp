#include "engine/physics/step_world.h"

#include <algorithm>
#include <cstring>

namespace engine::physics_detail {
namespace {

// Bullet keeps a body's additional-damping flag private and has no getter for it. A member's
// address may be named in an explicit instantiation whatever its access, so the flag is read
// through one: a body with that damping gets Bullet's own damping.
struct AdditionalDamping {
    using Pointer = bool btRigidBody::*;
    friend Pointer MemberOf(AdditionalDamping);
};
template <class Tag, typename Tag::Pointer Member>
struct PrivateMember {
    friend typename Tag::Pointer MemberOf(Tag) { return Member; }
};
template struct PrivateMember<AdditionalDamping, &btRigidBody::m_additionalDamping>;

bool HasAdditionalDamping(const btRigidBody& body) { return body.*MemberOf(AdditionalDamping{}); }

bool SameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bullet's island of a constraint: its first body's, or its second's when the first is static
// or kinematic.
int IslandOf(const btTypedConstraint* constraint) {
    const btCollisionObject& a = constraint->getRigidBodyA();
    const btCollisionObject& b = constraint->getRigidBodyB();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

// Bullet's order for its sort of the constraints, on their islands taken beforehand: its quick
// sort makes the same comparisons, so the same permutation.
struct ByIsland {
    template <class T>
    bool operator()(const T& lhs, const T& rhs) const {
        return lhs.island < rhs.island;
    }
};

}  // namespace

void StepWorld::Damp(btRigidBody& body, btScalar timeStep, Damping& kept) {
    if (HasAdditionalDamping(body)) {
        body.applyDamping(timeStep);
        return;
    }
    const btScalar linear = body.getLinearDamping(), angular = body.getAngularDamping();
    if (!SameBits(linear, kept.linear) || !SameBits(angular, kept.angular) || !SameBits(timeStep, kept.step)) {
        kept = {linear, angular, timeStep, btPow(btScalar(1) - linear, timeStep), btPow(btScalar(1) - angular, timeStep)};
    }
    // Bullet's v *= factor, lane by lane.
    body.setLinearVelocity(body.getLinearVelocity() * kept.linearFactor);
    body.setAngularVelocity(body.getAngularVelocity() * kept.angularFactor);
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        return;
    }
    damping_.resize(size_t(m_nonStaticRigidBodies.size()));
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        Damp(body, timeStep, damping_[size_t(i)]);
        body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    releasePredictiveContacts();
    const bool continuous = getDispatchInfo().m_useContinuous;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.f);
        if (!continuous || !body->isActive() || body->isStaticOrKinematicObject()) continue;
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (threshold == btScalar(0)) continue;
        // The prediction has just been stored (every body that is neither static nor kinematic
        // is integrated, after its damping) and nothing in between moves a body or changes its
        // velocity.
        const btVector3 motion =
            body->getInterpolationWorldTransform().getOrigin() - body->getWorldTransform().getOrigin();
        // Bullet's own sweep for the rare fast body: its manifolds come in the same order.
        if (threshold < motion.length2()) createPredictiveContactsInternal(&body, 1, timeStep);
    }
}

void StepWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (bulletsOwn_) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    const int count = m_constraints.size();
    byIsland_.resize(count);
    for (int i = 0; i < count; ++i) byIsland_[i] = {IslandOf(m_constraints[i]), m_constraints[i]};
    byIsland_.quickSort(ByIsland());
    m_sortedConstraints.resize(count);
    for (int i = 0; i < count; ++i) m_sortedConstraints[i] = byIsland_[i].constraint;
    btTypedConstraint** sorted = count ? &m_sortedConstraints[0] : nullptr;
    const IslandConstraint* islands = count ? &byIsland_[0] : nullptr;
    islands_.Setup(m_constraintSolver, m_dispatcher1, &solverInfo, sorted, islands, count, getDebugDrawer());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &islands_);
    islands_.SolveBatch();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void StepWorld::IslandSolver::Setup(btConstraintSolver* solver, btDispatcher* dispatcher,
                                    const btContactSolverInfo* info, btTypedConstraint** sorted,
                                    const IslandConstraint* islands, int count, btIDebugDraw* debugDrawer) {
    solver_ = solver;
    dispatcher_ = dispatcher;
    info_ = info;
    sorted_ = sorted;
    count_ = count;
    debugDrawer_ = debugDrawer;
    bodies_.resize(0);
    manifolds_.resize(0);
    constraints_.resize(0);
    runs_.clear();
    for (int i = 0; i < count; ++i) {
        int island = islands[i].island;
        if (runs_.empty() || runs_.back().island != island) runs_.push_back({island, i, 0});
        ++runs_.back().count;
    }
}

void StepWorld::IslandSolver::processIsland(btCollisionObject** bodies, int numBodies,
                                            btPersistentManifold** manifolds, int numManifolds, int islandId) {
    if (islandId < 0) {
        // Islands not split: everything at once.
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, sorted_, count_, *info_, debugDrawer_,
                            dispatcher_);
        return;
    }
    // The sort put each island's constraints in one run; Bullet finds the same run by scanning.
    btTypedConstraint** first = nullptr;
    int count = 0;
    auto run = std::lower_bound(runs_.begin(), runs_.end(), islandId,
                                [](const Run& r, int island) { return r.island < island; });
    if (run != runs_.end() && run->island == islandId) {
        first = sorted_ + run->start;
        count = run->count;
    }
    if (info_->m_minimumSolverBatchSize <= 1) {
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, first, count, *info_, debugDrawer_,
                            dispatcher_);
        return;
    }
    for (int i = 0; i < numBodies; ++i) bodies_.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) manifolds_.push_back(manifolds[i]);
    for (int i = 0; i < count; ++i) constraints_.push_back(first[i]);
    if (constraints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) SolveBatch();
}

void StepWorld::IslandSolver::SolveBatch() {
    btCollisionObject** bodies = bodies_.size() ? &bodies_[0] : nullptr;
    btPersistentManifold** manifolds = manifolds_.size() ? &manifolds_[0] : nullptr;
    btTypedConstraint** constraints = constraints_.size() ? &constraints_[0] : nullptr;
    solver_->solveGroup(bodies, bodies_.size(), manifolds, manifolds_.size(), constraints, constraints_.size(), *info_,
                        debugDrawer_, dispatcher_);
    bodies_.resize(0);
    manifolds_.resize(0);
    constraints_.resize(0);
}

}  // namespace engine::physics_detail
