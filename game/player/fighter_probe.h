// The fighter's entry in the trace's periodic probe.
#pragma once

#include "engine/core/json_line.h"

namespace game {

// {"balanced": true, "blood": 200, "body": [x, y, z], "damage": 10, "gloves": 1.0, "state":
// "Move", "weapon": "None"}; null while there is no character (no view, or its object is gone).
void FighterProbe(engine::JsonLine& out);

}  // namespace game
