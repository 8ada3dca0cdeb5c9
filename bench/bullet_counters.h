// What Bullet's solver and narrow phase have to work through in a world, as benchmark counters.
#pragma once

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

namespace ffbench {

// Constraints, the solver rows they set up in a substep (counted as the solver asks them) and
// the narrow phase's manifolds.
inline void CountSolverWork(btDiscreteDynamicsWorld& bullet, benchmark::State& state) {
    double rows = 0;
    for (int i = 0; i < bullet.getNumConstraints(); ++i) {
        btTypedConstraint::btConstraintInfo1 info;
        bullet.getConstraint(i)->getInfo1(&info);
        rows += info.m_numConstraintRows;
    }
    state.counters["constraints"] = double(bullet.getNumConstraints());
    state.counters["rows"] = rows;
    state.counters["manifolds"] = double(bullet.getDispatcher()->getNumManifolds());
}

}  // namespace ffbench
