#include "game/data/text_util.h"

#include <array>
#include <charconv>
#include <cmath>

namespace game {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars takes no '+'; a lone '+' before a digit or point is still a sign.
std::string_view DropPlus(std::string_view text) {
    if (text.size() >= 2 && text[0] == '+' && (IsDigit(text[1]) || text[1] == '.')) text.remove_prefix(1);
    return text;
}

// Adds one unit in the last place of a digit string; returns whether a new leading 1 is due.
bool CarryUp(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.') continue;
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string Group(const std::string& integer) {
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::optional<int> ParseInt(std::string_view text) {
    text = DropPlus(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> ParseDouble(std::string_view text) {
    text = DropPlus(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string DoubleToText(double value) {
    std::array<char, 32> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), result.ptr);
}

std::string FormatFixed(double value, int decimals, bool grouped) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // A double's exact decimal expansion ends within 1074 places, so rounding its digits
    // decides ties on the true value.
    constexpr int kExact = 1074;
    std::array<char, 1500> buf{};
    const double magnitude = std::fabs(value);
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, kExact);
    std::string digits(buf.data(), result.ptr);
    const size_t point = digits.find('.');
    const bool roundUp = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
    digits.resize(decimals > 0 ? point + 1 + static_cast<size_t>(decimals) : point);
    if (roundUp && CarryUp(digits)) digits.insert(digits.begin(), '1');
    const size_t newPoint = digits.find('.');
    std::string integer = digits.substr(0, newPoint);
    const std::string fraction = newPoint == std::string::npos ? std::string() : digits.substr(newPoint);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + (grouped ? Group(integer) : integer) + fraction;
}

}  // namespace game
