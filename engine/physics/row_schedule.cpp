#include "engine/physics/row_schedule.h"

#include <algorithm>

namespace engine::physics_detail {

int ScheduleRows(const btSolverBody* bodies, int numBodies, const btSolverConstraint* rows, const int* order,
                 int count, RowScheduleScratch& scratch, RowSchedule& schedule) {
    std::vector<unsigned char>& writes = scratch.writes;
    writes.resize(numBodies);
    for (int i = 0; i < numBodies; ++i) writes[i] = bodies[i].m_originalBody != nullptr;
    // A body no row writes keeps level 0, so every row can read both of its bodies' levels.
    std::vector<int>& last = scratch.lastLevel;
    std::vector<int>& level = scratch.rowLevel;
    last.assign(numBodies, 0);
    level.resize(count);
    int levels = 0;
    for (int j = 0; j < count; ++j) {
        const btSolverConstraint& row = rows[order[j]];
        int a = row.m_solverBodyIdA, b = row.m_solverBodyIdB;
        int l = std::max(last[a], last[b]) + 1;
        if (writes[a]) last[a] = l;
        if (writes[b]) last[b] = l;
        level[j] = l;
        levels = std::max(levels, l);
    }
    // A counting sort by level keeps the sweep's own order within each level.
    std::vector<int>& start = scratch.levelStart;
    start.assign(levels + 2, 0);
    for (int j = 0; j < count; ++j) ++start[level[j] + 1];
    for (int l = 1; l <= levels + 1; ++l) start[l] += start[l - 1];
    std::vector<int>& scheduled = schedule.rows;
    scheduled.resize(count);
    for (int j = 0; j < count; ++j) scheduled[start[level[j]]++] = order[j];
    // Each level's start has moved on to its end.
    schedule.levelEnds.assign(start.begin() + 1, start.begin() + 1 + levels);
    return levels;
}

}  // namespace engine::physics_detail
