// The trace's periodic probe: where every ragdoll is and how it stands, the fighter and the
// battle state.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

nlohmann::json ProbeFields();
void WriteProbe();

}  // namespace game
