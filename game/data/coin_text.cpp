/*
 * Tests the thresholds from trillions down, so the first match gives the largest suffix the amount
 * reaches.
 */
#include "game/data/coin_text.h"

#include "game/data/text_util.h"

namespace game {

std::string AcCoin(std::int64_t gold) {
    const double value = static_cast<double>(gold);
    // The trillion divisor is a single-precision constant: 999,999,995,904.
    if (gold >= 1'000'000'000'000) return FormatFixed(value / static_cast<double>(1e12f), 1, false) + "t";
    if (gold >= 1'000'000'000) return FormatFixed(value / 1e9, 1, false) + "b";
    if (gold >= 1'000'000) return FormatFixed(value / 1e6, 1, false) + "m";
    if (gold >= 1000) return FormatFixed(value / 1e3, 1, false) + "k";
    // A negative amount fails every test above and prints in full: -1500 gives "-1500".
    return std::to_string(gold);
}

}  // namespace game
