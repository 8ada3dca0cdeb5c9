#include "game/data/text_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// Floating-point text goes through the C library (the browser's C++ library has no
// floating-point from_chars or to_chars), held to from_chars' grammar: no leading space, no hex.
std::optional<double> ParseDouble(std::string_view text) {
    text = DropPlus(text);
    std::string_view body = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    // Infinities and NaN are refused anyway, so a number starts with a digit or a point.
    if (body.empty() || !(IsDigit(body[0]) || body[0] == '.')) return std::nullopt;
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The shortest text that reads back as value, laid out as to_chars does: plain digits or an
// exponent, whichever is shorter (plain on a tie).
std::string DoubleToText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return sign + "0";
    std::array<char, 40> buf{};
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(buf.data(), buf.size(), "%.*e", precision, magnitude);
        if (std::strtod(buf.data(), nullptr) == magnitude || precision == 16) break;
    }
    // buf holds d.ddde±XX: the digits without trailing zeros, and the first digit's power.
    const std::string text(buf.data());
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : std::string());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int n = static_cast<int>(digits.size());
    std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : std::string()) + "e" +
                             (exponent < 0 ? "-" : "+") + (std::abs(exponent) < 10 ? "0" : "") +
                             std::to_string(std::abs(exponent));
    std::string plain;
    if (exponent >= n - 1) {
        // A whole number in plain digits is written exactly, as to_chars does, not padded.
        std::array<char, 320> whole{};
        plain.assign(whole.data(), static_cast<size_t>(std::snprintf(whole.data(), whole.size(), "%.0f", magnitude)));
    } else if (exponent >= 0) {
        const auto point = static_cast<size_t>(exponent) + 1;
        plain = digits.substr(0, point) + "." + digits.substr(point);
    } else {
        plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

std::string FormatFixed(double value, int decimals, bool grouped) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // A double's exact decimal expansion ends within 1074 places, so rounding its digits
    // decides ties on the true value.
    constexpr int kExact = 1074;
    std::array<char, 1500> buf{};
    const double magnitude = std::fabs(value);
    const int length = std::snprintf(buf.data(), buf.size(), "%.*f", kExact, magnitude);
    std::string digits(buf.data(), static_cast<size_t>(length));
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
