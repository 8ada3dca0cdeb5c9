// The trace's periodic probe: where every ragdoll is and how it stands, the fighter and the
// battle state.
#pragma once

#include <string>

namespace game {

// The probe's whole trace line, without its newline.
std::string ProbeLine();
void WriteProbe();

}  // namespace game
