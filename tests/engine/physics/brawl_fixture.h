// A seeded brawl of two boxers and bit-for-bit comparison of Bullet's bodies, for the tests that
// hold a faster path of the world to Bullet's own results.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/row_solver.h"
#include "tests/engine/physics/boxer_fixture.h"
#include "tests/engine/physics/same_bits.h"

namespace fftest {

// Two boxers, one flung into the other: joints at and away from their limits, contacts, friction,
// the world's fixed body under the roots.
inline Boxer Brawl(PhysicsWorld& world, int steps) {
    AddFloor(world);
    Boxer standing = BuildBoxer(world, {0, 0, 0});
    Boxer flung = BuildBoxer(world, {0, 0, -2.2f});
    for (int s = 0; s < steps; ++s) {
        if (s == 10) world.AddForce(flung.bodies[Body], {0, 60, 500}, engine::ForceMode::Impulse);
        if (s == 30) world.AddForce(standing.bodies[RightHand], {0, 0, -90}, engine::ForceMode::Impulse);
        world.Step();
    }
    return flung;
}

// The row solver's sweeps this processor can run: a row at a time, and two rows of a level at
// once where it has AVX. Both must give Bullet's results.
inline std::vector<bool> SweepModesHere() {
    if (engine::physics_detail::PairedSweepsHere()) return {false, true};
    return {false};
}

inline void PairSweeps(PhysicsWorld& world, bool paired) {
    auto* solver = dynamic_cast<engine::physics_detail::RowSolver*>(world.NativeWorld()->getConstraintSolver());
    ASSERT_NE(solver, nullptr);
    solver->SetPairedSweeps(paired);
    ASSERT_EQ(solver->pairedSweeps(), paired);
}

struct BodyState {
    btTransform pose;
    btVector3 velocity, angular;
};

inline std::vector<BodyState> States(btDiscreteDynamicsWorld& world) {
    std::vector<BodyState> states;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btRigidBody* rb = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
        if (rb)
            states.push_back({rb->getWorldTransform(), rb->getLinearVelocity(), rb->getAngularVelocity()});
    }
    return states;
}

inline bool SameBits(const BodyState& a, const BodyState& b) {
    const btMatrix3x3& ra = a.pose.getBasis();
    const btMatrix3x3& rb = b.pose.getBasis();
    return SameBits(a.pose.getOrigin(), b.pose.getOrigin()) && SameBits(ra[0], rb[0]) &&
           SameBits(ra[1], rb[1]) && SameBits(ra[2], rb[2]) && SameBits(a.velocity, b.velocity) &&
           SameBits(a.angular, b.angular);
}

}  // namespace fftest
