// physics/row_schedule: an order for one sweep of solver rows that overlaps rows on different
// bodies yet gives the very same results as the sweep's own order. A sweep's rows only meet
// through the bodies they write, so any order that keeps, for every written body, the order of
// the rows on it is bit for bit the same sweep.
#pragma once

#include <vector>

#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

namespace engine::physics_detail {

// Scratch kept between solves so scheduling allocates nothing once the pools have been seen.
struct RowScheduleScratch {
    std::vector<unsigned char> writes;  // per body: whether the row step writes it
    std::vector<int> lastLevel;         // per body: the level of the last row that wrote it
    std::vector<int> rowLevel;          // per position in the sweep
    std::vector<int> levelStart;
};

// A sweep's rows by level: `rows` holds the rows' indices, level after level, and level l (from
// 0) ends before `rows[levelEnds[l]]`.
struct RowSchedule {
    std::vector<int> rows;
    std::vector<int> levelEnds;
};

// Fills `schedule` with the rows `order[0..count)` by level, each row one level past the last
// row on either of its bodies, and by their place in `order` within a level: the rows of one
// level share no body they write. Bullet's fixed body (no original body) is read by its rows but
// never written, so it ties no rows together; every other body does, kinematic ones included
// (the row step adds their zero impulse to them, which can turn a negative zero into a positive
// one). Returns the number of levels.
int ScheduleRows(const btSolverBody* bodies, int numBodies, const btSolverConstraint* rows, const int* order,
                 int count, RowScheduleScratch& scratch, RowSchedule& schedule);

}  // namespace engine::physics_detail
