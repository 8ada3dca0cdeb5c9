/*
 * Runs RunRecognizeTool on files of strokes and checks its return code, its output and its log
 * together. Strokes are built as points, dumped to JSON and written into a TempFolder; what the
 * tool prints is parsed back one JSON object per line. A stroke with no points or an out-of-range
 * number costs only its own result, while a malformed file fails the whole run with 1.
 */
#include "game/player/gesture/recognize_tool.h"

#include <cmath>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/player/gesture/log_capture.h"
#include "game/player/gesture/temp_folder.h"

namespace game {
namespace {

using gesture_test::LogCapture;
using gesture_test::TempFolder;
using nlohmann::json;

std::string StrokeJson(const std::vector<engine::Vec2>& points) {
    json stroke = json::array();
    for (auto p : points) stroke.push_back({p.x, p.y});
    return stroke.dump();
}

// The loop includes i == n, so Ring(60) gives 61 points six degrees apart, the last back on the
// first up to rounding.
std::vector<engine::Vec2> Ring(int n) {
    std::vector<engine::Vec2> points;
    for (int i = 0; i <= n; ++i) {
        float a = 6.2831853f * i / n;
        points.push_back({300 + 120 * std::cos(a), 500 + 120 * std::sin(a)});
    }
    return points;
}

// A line that is not JSON, even a blank one, makes json::parse throw and so fails the test.
std::vector<json> Lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

TEST(RecognizeTool, PrintsOneResultPerStroke) {
    TempFolder folder;
    std::string square = StrokeJson({{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}});
    // Results are checked by position below: 0 ring, 1 line, 2 empty, 3 single point, 4 beyond
    // float range, 5 square.
    std::string strokes = "[" + StrokeJson(Ring(60)) + "," + StrokeJson({{0, 0}, {400, 10}}) +
                          ", [], [[5, 5]], [[1e39, 0], [1, 1]], " + square + "]";
    std::ostringstream out;
    LogCapture log;
    ASSERT_EQ(RunRecognizeTool(folder.Write("strokes.json", strokes).string(), out), 0);
    std::vector<json> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_EQ(lines[0]["id"], "Circle");
    EXPECT_EQ(lines[0]["best"], "Circle");
    EXPECT_GT(lines[0]["score"].get<double>(), 0.9);
    EXPECT_TRUE(lines[1]["id"].is_null());  // a line: some pattern is nearest, none is accepted
    EXPECT_TRUE(lines[1]["best"].is_string());
    EXPECT_LT(lines[1]["score"].get<double>(), 0.75);
    for (size_t i : {2u, 4u}) {  // no points; a number beyond the float range
        EXPECT_TRUE(lines[i]["id"].is_null()) << i;
        EXPECT_TRUE(lines[i]["best"].is_null()) << i;
        EXPECT_EQ(lines[i]["score"].get<double>(), 0.0) << i;
    }
    // For the single point only the missing id is required; best and score are left open.
    EXPECT_TRUE(lines[3]["id"].is_null());
    // An accidental shape is recognised as itself and casts nothing.
    EXPECT_TRUE(lines[5]["id"].is_null());
    EXPECT_EQ(lines[5]["best"], "Square");
    EXPECT_GE(lines[5]["score"].get<double>(), 0.75);
    // Two errors were logged, yet the run returned 0 and printed all six results.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(RecognizeTool, BadFilesFailWithAnErrorAndPrintNothing) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: the file does not exist; "/": a folder
        const char* error;
    } cases[] = {
        {"missing", nullptr, "cannot open"},
        {"a folder", "/", "cannot open"},
        {"not json", "[[[0, 0]", "is not valid JSON"},
        {"not an array", R"({"strokes": []})", "(root): expected an array of strokes"},
        {"stroke not an array", "[[[0, 0]], 7]", "[1]: expected an array of [x, y] points"},
        {"point not a pair", "[[[0, 0], [1, 2, 3]]]", "[0][1]: expected [x, y] numbers"},
        {"point not numbers", R"([[["a", 0]]])", "[0][0]: expected [x, y] numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The null test comes first because building a std::string from a null pointer is
        // undefined.
        std::string file = !c.text                    ? (folder.path / "none.json").string()
                           : std::string(c.text) == "/" ? folder.path.string()
                                                        : folder.Write("strokes.json", c.text).string();
        std::ostringstream out;
        LogCapture log;
        EXPECT_EQ(RunRecognizeTool(file, out), 1);
        // In "stroke not an array" a good stroke precedes the bad one, so empty output means
        // nothing is printed before the whole file has been checked.
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
        // The path is looked up separately from the reason, so the two may stand on different log
        // lines.
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, file));
    }
}

}  // namespace
}  // namespace game
