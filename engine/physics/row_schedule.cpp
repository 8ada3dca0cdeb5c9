#include "engine/physics/row_schedule.h"

#include <algorithm>

namespace engine::physics_detail {

int ScheduleRows(const btSolverBody* bodies, int numBodies, const btSolverConstraint* rows, const int* order,
                 int count, RowScheduleScratch& scratch, std::vector<int>& scheduled) {
    std::vector<int>& last = scratch.lastLevel;
    std::vector<int>& level = scratch.rowLevel;
    last.assign(numBodies, 0);
    level.resize(count);
    int levels = 0;
    for (int j = 0; j < count; ++j) {
        const btSolverConstraint& row = rows[order[j]];
        int a = row.m_solverBodyIdA, b = row.m_solverBodyIdB;
        bool writesA = bodies[a].m_originalBody != nullptr, writesB = bodies[b].m_originalBody != nullptr;
        level[j] = std::max(writesA ? last[a] : 0, writesB ? last[b] : 0) + 1;
        if (writesA) last[a] = level[j];
        if (writesB) last[b] = level[j];
        levels = std::max(levels, level[j]);
    }
    // A counting sort by level keeps the sweep's own order within each level.
    std::vector<int>& start = scratch.levelStart;
    start.assign(levels + 2, 0);
    for (int j = 0; j < count; ++j) ++start[level[j] + 1];
    for (int l = 1; l <= levels + 1; ++l) start[l] += start[l - 1];
    scheduled.resize(count);
    for (int j = 0; j < count; ++j) scheduled[start[level[j]]++] = order[j];
    return levels;
}

}  // namespace engine::physics_detail
