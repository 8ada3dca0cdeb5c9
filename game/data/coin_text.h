// Short coin text for a plain 64-bit amount: 999 -> "999", 1500 -> "1.5k", then "m", "b", "t".
#pragma once

#include <cstdint>
#include <string>

namespace game {

// The text behind ToolMgr.AcCoin: one decimal ("0.0"), "." as decimal point.
std::string AcCoin(std::int64_t gold);

}  // namespace game
