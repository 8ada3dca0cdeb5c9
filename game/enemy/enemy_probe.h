// The enemies' entry in the trace's periodic probe.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

// One entry per present enemy in the manager's order: {"name", "weapon", "state", "blood",
// "body": [x, y, z]}; an empty array before the manager exists.
nlohmann::json EnemiesProbe();

}  // namespace game
