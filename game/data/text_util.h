// Text helpers shared by the reference tables, the save data and number formatting. All of
// them use the invariant culture: "." as decimal point, "," as thousands separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Drops spaces, tabs, carriage returns, line feeds, vertical tabs and form feeds at both ends.
std::string_view Trim(std::string_view text);

// ASCII letters compare without regard to case; every other byte must match.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The whole text as a decimal 32-bit integer with an optional sign; none otherwise.
std::optional<int> ParseInt(std::string_view text);

// The whole text as a finite decimal number with an optional sign and exponent; none
// otherwise (so "inf", "nan" and numbers beyond the double range are rejected).
std::optional<double> ParseDouble(std::string_view text);

// The shortest text that reads back as exactly the same double.
std::string DoubleToText(double value);

// value with `decimals` digits after the point, rounded half away from zero on its exact
// value; `grouped` puts "," between thousands. A result of zero has no sign.
std::string FormatFixed(double value, int decimals, bool grouped);

}  // namespace game
