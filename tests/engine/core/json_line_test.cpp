// The hand-built JSON text is byte for byte what a JSON object's compact dump writes: a trace line
// built either way must read the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_line.h"

namespace engine {
namespace {

// Indent -1 gives the compact form, and false keeps UTF-8 as raw bytes. The replace handler writes
// U+FFFD for invalid bytes, where the default would throw.
std::string Dumped(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

TEST(JsonLineTest, NumbersAreWrittenAsTheDumpWritesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> doubles = {0.0, -0.0, 1.0, -1.5, 0.1, 1e-5, 1.25e-7, 123456789.0, 1e15, 1e16, 1e21, 1e22,
                                         -3.0e-310, 1.7976931348623157e308, std::nan(""), inf, -inf};
    const std::vector<float> floats = {0.016666668f, 1.0919532f, -0.0027873604f, 3.0007267f, 1e-7f, 60.0f, 1e10f, 7.0e-42f};
    for (double d : doubles) {
        std::string text;
        JsonLine(text).Number(d);
        EXPECT_EQ(text, Dumped(d)) << d;
    }
    // A json value widens a float to double, so 0.1f dumps as 0.10000000149011612 and the writer
    // must give those same long digits.
    for (float f : floats) {
        std::string text;
        JsonLine(text).Number(f);
        EXPECT_EQ(text, Dumped(f)) << f;
    }
    // The smallest long long has no positive counterpart, so writing it by negating first would
    // overflow.
    for (long long i : {0LL, -1LL, 42LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
        std::string text;
        JsonLine(text).Int(i);
        EXPECT_EQ(text, Dumped(i)) << i;
    }
}

TEST(JsonLineTest, TextIsEscapedAndRepairedAsTheDumpDoesIt) {
    // The explicit length of 10 keeps the text after the embedded NUL, which a plain literal would
    // lose. The last text stops two bytes into a three-byte character, so repair at the end of the
    // input is covered too.
    const std::vector<std::string> texts = {"",          "Enemy(Clone)", "say \"hi\"", "back\\slash", "tab\tnew\nline\r",
                                            "\b\f\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x9c\x93", "bad \xff\xfe byte",
                                            std::string("nul\0inside", 10), "cut \xe2\x9c"};
    for (const std::string& s : texts) {
        std::string text;
        JsonLine(text).String(s);
        EXPECT_EQ(text, Dumped(s)) << s;
    }
}

TEST(JsonLineTest, NestedObjectsAndArraysMatchTheDumpOfTheSameTree) {
    std::string text;
    JsonLine out(text);
    // A json object sorts its keys, while here the calls set the order, so keys must be added
    // alphabetically for the two texts to match.
    out.BeginObject()
        .Key("a").BeginArray().EndArray()
        .Key("b").BeginArray().BeginObject().Key("x").Null().Key("y").Bool(true).EndObject().BeginObject().EndObject().EndArray()
        .Key("c").Vec({1.5f, -2, 0.1f})
        .Key("d").BeginArray().Int(1).String("two").Bool(false).BeginArray().Int(3).EndArray().EndArray()
        .Key("e").BeginObject().Key("f").Number(0.25).EndObject()
        .EndObject();
    // A braced list becomes an object when its elements are all pairs led by a string, otherwise
    // an array. The empty ones are spelled out because an empty list would not say which is meant.
    nlohmann::json tree = {{"a", nlohmann::json::array()},
                           {"b", {{{"x", nullptr}, {"y", true}}, nlohmann::json::object()}},
                           {"c", {1.5f, -2.0f, 0.1f}},
                           {"d", {1, "two", false, {3}}},
                           {"e", {{"f", 0.25}}}};
    EXPECT_EQ(text, Dumped(tree));
}

}  // namespace
}  // namespace engine
