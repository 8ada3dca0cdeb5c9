// The enemies' entry in the trace's periodic probe.
#pragma once

#include "engine/core/json_line.h"

namespace game {

// An array, one entry per present enemy in the manager's order: {"blood", "body": [x, y, z] or
// null, "name", "state", "weapon"}; empty before the manager exists.
void EnemiesProbe(engine::JsonLine& out);

}  // namespace game
