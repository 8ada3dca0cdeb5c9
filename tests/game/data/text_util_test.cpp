#include "game/data/text_util.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace game {
namespace {

// The C library stands in for floating-point to_chars, which the browser's library lacks: the
// text must be the same as to_chars' here, or saved numbers would change their spelling.
std::string ToChars(double value) {
    std::array<char, 64> buf{};
    auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), result.ptr);
}

TEST(TextUtilTest, DoubleTextIsToCharsShortestText) {
    const double values[] = {0.0,     -0.0,    1.0,      -1.0,     0.1,       0.3,        1.0 / 3.0,   2.0 / 3.0,
                             100.0,   1e15,    1e16,     1e17,     1e20,      1e21,       1e22,        123456789012345678.0,
                             1e-4,    1e-5,    1.5e-7,   0.000123, 5e-324,    2.2250738585072014e-308,
                             1.7976931348623157e308, 123.456, 4503599627370496.5, 9007199254740993.0,
                             3.14159265358979, 65536.0, 0.5, 1234.5e10, -2.5e-12, 1e100};
    for (double v : values) EXPECT_EQ(DoubleToText(v), ToChars(v)) << v;
    // And every text reads back as the same number.
    for (double v : values) {
        std::optional<double> back = ParseDouble(DoubleToText(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(*back, v);
    }
}

TEST(TextUtilTest, DoubleTextMatchesToCharsAcrossTheRange) {
    // Bit patterns spread over every exponent, the subnormals and the digit-count boundaries.
    std::mt19937_64 bits(20240611);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits());
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(DoubleToText(v), ToChars(v)) << std::hexfloat << v;
    }
}

TEST(TextUtilTest, ParseDoubleKeepsFromCharsGrammar) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.5", 1.5},      {"+2", 2.0},        {"-0.25", -0.25}, {".5", 0.5},       {"5.", 5.0},
        {"1e3", 1000.0},   {"+.5", 0.5},       {"2E-2", 0.02},   {"", std::nullopt}, {"+", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"0x10", std::nullopt}, {"-0x1p3", std::nullopt},
        {"1e", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"nan", std::nullopt}, {"1e400", std::nullopt}, {"++1", std::nullopt}, {"-+1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> got = ParseDouble(c.text);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got && c.expected) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << '"' << c.text << '"';
        }
    }
}

TEST(TextUtilTest, FormatFixedRoundsOnTheExactValue) {
    struct Case {
        double value;
        int decimals;
        bool grouped;
        const char* expected;
    };
    const Case cases[] = {
        {1234567.891, 2, true, "1,234,567.89"},
        {0.125, 2, false, "0.13"},   // exactly representable: the tie rounds up
        {0.145, 2, false, "0.14"},   // stored just below 0.145
        {2.5, 0, false, "3"},
        {999.95, 1, false, "1000.0"},  // stored just above
        {1.005, 2, false, "1.00"},     // stored just below
        {999.96, 1, true, "1,000.0"},
        {-0.04, 1, false, "0.0"},     // no negative zero
        {-12.5, 1, false, "-12.5"},
        {1e21, 0, true, "1,000,000,000,000,000,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.grouped), c.expected) << c.value;
}

}  // namespace
}  // namespace game
