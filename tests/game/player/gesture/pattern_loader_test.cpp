/*
 * Checks that pattern JSON turns into GesturePattern objects, and that bad input is turned down
 * with an error naming the place. The first two tests hand parsed JSON straight to
 * ParseGesturePattern; the other two go through the disk with a TempFolder. Where errors matter, a
 * LogCapture has to exist before the call, since it sees only lines logged during its life.
 * Expected errors are matched as substrings, so they can be fragments of the full message.
 */
#include "game/player/gesture/pattern_loader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/player/gesture/log_capture.h"
#include "game/player/gesture/temp_folder.h"

namespace game::GestureRecognizer {
namespace {

using engine::LogLevel;
using gesture_test::LogCapture;
using gesture_test::TempFolder;

// The top-level points hold two entries and the first line's hold three, so a loader that mixed up
// the two arrays would fail the size check or the points[2] check.
constexpr const char* kGood = R"({"id": "Hook", "useLinesOrder": true, "useLinesDirections": true,
    "points": [[0, 0], [5, 5]],
    "gesture": {"lines": [{"closedLine": true, "points": [[0, 0], [1, 2.5], [-3, 4]]}, {"points": [[7, 7]]}]}})";

TEST(PatternLoader, ReadsEveryField) {
    std::optional<GesturePattern> p = ParseGesturePattern(nlohmann::json::parse(kGood), "Hook.json");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, "Hook");
    EXPECT_TRUE(p->useLinesOrder);
    EXPECT_TRUE(p->useLinesDirections);
    EXPECT_EQ(p->points.size(), 2u);
    ASSERT_EQ(p->gesture.lines.size(), 2u);
    EXPECT_TRUE(p->gesture.lines[0].closedLine);
    EXPECT_FALSE(p->gesture.lines[1].closedLine);  // flags left out are false
    EXPECT_EQ(p->gesture.lines[0].points[2], Vec2(-3, 4));
}

// Indices in the expected paths count from zero: in [[0, 0], [1]] the second point is short, so
// its path ends in points[1]. 1e39 is a valid JSON number that fits a double but not a float,
// whose largest value is about 3.4e38.
TEST(PatternLoader, NamesTheFileAndFieldOfABadValue) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"[]", "P.json: (root): expected an object"},
        {R"({"gesture": {"lines": [{"points": [[0, 0]]}]}})", "P.json: id: expected a value"},
        {R"({"id": 3, "gesture": {}})", "id: expected a non-empty text"},
        {R"({"id": ""})", "id: expected a non-empty text"},
        {R"({"id": "P"})", "gesture: expected a value"},
        {R"({"id": "P", "gesture": {"lines": []}})", "gesture.lines: expected an array of at least one line"},
        {R"({"id": "P", "gesture": {"lines": [{"points": []}]}})",
         "gesture.lines[0].points: expected an array of at least one"},
        {R"({"id": "P", "gesture": {"lines": [{"points": [[0, 0], [1]]}]}})",
         "gesture.lines[0].points[1]: expected [x, y] numbers"},
        {R"({"id": "P", "gesture": {"lines": [{"points": [[0, "1"]]}]}})",
         "gesture.lines[0].points[0]: expected [x, y]"},
        {R"({"id": "P", "gesture": {"lines": [{"points": [[1e39, 0]]}]}})",
         "points[0]: expected numbers within the float range"},
        {R"({"id": "P", "gesture": {"lines": [{"points": [[0, 0]], "closedLine": "yes"}]}})",
         "gesture.lines[0].closedLine: expected true or false"},
        {R"({"id": "P", "useLinesOrder": 1, "gesture": {"lines": [{"points": [[0, 0]]}]}})",
         "useLinesOrder: expected true or false"},
        {R"({"id": "P", "points": [[0, 0], 5], "gesture": {"lines": [{"points": [[0, 0]]}]}})",
         "points[1]: expected [x, y]"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier case's error from satisfying a later one.
        LogCapture log;
        EXPECT_FALSE(ParseGesturePattern(nlohmann::json::parse(c.json), "P.json")) << c.json;
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.json << "\nwanted: " << c.error;
    }
}

TEST(PatternLoader, LoadsAFolderInNameOrderAndLeavesBadFilesOut) {
    TempFolder folder;
    // B.json is written before A.json, so creation order would put Bee first.
    folder.Write("Gestures/B.json", R"({"id": "Bee", "gesture": {"lines": [{"points": [[0, 0], [1, 1]]}]}})");
    folder.Write("Gestures/A.json", R"({"id": "Ay", "gesture": {"lines": [{"points": [[0, 0], [1, 0]]}]}})");
    // This text stops mid-object and fails in the JSON parser, while Empty.json parses and fails
    // only on its empty lines array.
    folder.Write("Gestures/Broken.json", R"({"id": "Broken", "gesture": )");
    folder.Write("Gestures/Empty.json", R"({"id": "Empty", "gesture": {"lines": []}})");
    folder.Write("Gestures/notes.txt", "not a pattern");
    LogCapture log;
    PatternList patterns = LoadGesturePatterns(folder.path);
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[0]->id, "Ay");
    EXPECT_EQ(patterns[1]->id, "Bee");
    EXPECT_TRUE(log.Has(LogLevel::Error, "Gestures/Broken.json: not valid JSON"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Gestures/Empty.json: gesture.lines"));
    // Exactly two errors also means that notes.txt and the good files were passed over without
    // one.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(PatternLoader, AMissingFileOrFolderIsAnError) {
    TempFolder folder;
    LogCapture log;
    EXPECT_EQ(LoadGesturePattern(folder.path, "Gestures/Circle"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Gesture pattern not found: Gestures/Circle"));
    EXPECT_TRUE(LoadGesturePatterns(folder.path / "nowhere").empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "cannot list"));
}

}  // namespace
}  // namespace game::GestureRecognizer
