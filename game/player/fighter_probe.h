// The fighter's entry in the trace's periodic probe.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

// {"state": "Move", "blood": 200, "body": [x, y, z], "balanced": true}; null while there is no
// character (no view, or its object is gone).
nlohmann::json FighterProbe();

}  // namespace game
