// Rows the way Bullet's solver hands them to a constraint: its btConstraintInfo2 pointing into
// an array of zeroed solver rows, limits open, for the tests that hold a constraint's rows to
// another computation of them.
#pragma once

#include <cstring>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace fftest {

struct Rows {
    std::vector<btSolverConstraint> rows;
    btTypedConstraint::btConstraintInfo2 info;

    explicit Rows(int count) : rows(size_t(count)) {
        std::memset(static_cast<void*>(rows.data()), 0, rows.size() * sizeof(btSolverConstraint));
        for (btSolverConstraint& r : rows) {
            r.m_lowerLimit = -SIMD_INFINITY;
            r.m_upperLimit = SIMD_INFINITY;
        }
        info.fps = 100;
        info.erp = 0.2f;
        info.m_J1linearAxis = rows[0].m_contactNormal1;
        info.m_J1angularAxis = rows[0].m_relpos1CrossNormal;
        info.m_J2linearAxis = rows[0].m_contactNormal2;
        info.m_J2angularAxis = rows[0].m_relpos2CrossNormal;
        info.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
        info.m_constraintError = &rows[0].m_rhs;
        info.cfm = &rows[0].m_cfm;
        info.m_lowerLimit = &rows[0].m_lowerLimit;
        info.m_upperLimit = &rows[0].m_upperLimit;
        info.m_damping = 1;
        info.m_numIterations = 10;
    }
};

}  // namespace fftest
