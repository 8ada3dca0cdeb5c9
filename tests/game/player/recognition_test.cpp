// Released strokes are recognised on a worker thread and dispatched by pattern id: shapes drawn
// as drags on the drawing surface, strokes that are no shape, strokes released back to back, the
// recognizer template and its pattern assets.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "game/player/draw_type.h"
#include "game/player/gesture/drawn_shapes.h"
#include "game/player/gesture/log_capture.h"
#include "player_world.h"
#include "tools/gesture_patterns.h"

namespace player_test {
namespace {

using gesture_test::Hand;
using gesture_test::Placement;
using gesture_test::Rng;

TEST(DrawTypeTest, PatternIdsNameTheirShapesExactly) {
    struct Case {
        const char* id;
        game::DrawType type;
    };
    // Matching is exact: another letter case, a trailing space or an empty id gives None, never
    // the nearest shape.
    for (Case c : {Case{"Circle", game::DrawType::Circle}, Case{"Triangle", game::DrawType::Triangle},
                   Case{"TriangleDown", game::DrawType::TriangleDown}, Case{"None", game::DrawType::None},
                   Case{"circle", game::DrawType::None}, Case{"", game::DrawType::None},
                   Case{"Triangle ", game::DrawType::None}}) {
        // The quotes make the trailing space and the empty id visible in a failure message.
        EXPECT_EQ(game::DrawTypeForId(c.id), c.type) << '"' << c.id << '"';
    }
}

TEST(RecognizerTemplateTest, CarriesEveryGeneratedPatternAndItsThreads) {
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Env/Recognizer");
    ASSERT_TRUE(tpl);
    auto* recognizer = engine::Instantiate(*tpl)->GetComponent<game::Recognizer>();
    ASSERT_NE(recognizer, nullptr);
    // One: the search takes tens of microseconds, less than starting a worker thread costs.
    EXPECT_EQ(recognizer->numberOfThreads, 1);
    std::vector<std::string> ids;
    // A missing pattern becomes "?", so it fails the comparisons below instead of being
    // dereferenced.
    for (const auto& p : recognizer->patterns) ids.push_back(p && p->pattern ? p->pattern->id : "?");
    // The skill shapes first, so an exact tie with an accidental shape still casts.
    ASSERT_GE(ids.size(), 3u);
    // Checked before the sort further down, which destroys the template's order.
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
              (std::vector<std::string>{"Circle", "Triangle", "TriangleDown"}));
    std::vector<std::string> generated;
    // Cuts the five characters of ".json" from the file name, so "Circle.json" becomes "Circle",
    // the form the ids have.
    for (const auto& [file, text] : tools::GesturePatternFiles())
        generated.push_back(file.substr(0, file.size() - 5));
    // Sorting both lists makes the comparison independent of order, while a missing, extra or
    // repeated pattern still shows.
    std::sort(ids.begin(), ids.end());
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(ids, generated)
        << "Prefab/Env/Recognizer.json should list every file of tools/gesture_patterns.h";
}

TEST(RecognizerTemplateTest, ABadPatternFileIsReportedWithItsPath) {
    gesture_test::LogCapture log;
    // Valid JSON with an empty point list: decoding must fail on the content and name the exact
    // field, index included.
    std::string text = R"({"id": "Blob", "gesture": {"lines": [{"points": []}]}})";
    // The span only views the string's bytes, so text has to outlive the Decode call.
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_FALSE(game::GesturePatternAsset::Decode(bytes, "Gestures/Blob.json"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Gestures/Blob.json: gesture.lines[0].points"));
    // Cut off after the colon, so this one already fails as JSON, before any field is looked at.
    std::string broken = "{\"id\": ";
    EXPECT_FALSE(game::GesturePatternAsset::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(broken.data()), broken.size()),
        "Gestures/X.json"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Gestures/X.json: not valid JSON"));
}

TEST(RecognizerTemplateTest, WithoutPatternsItWarnsAndRecognisesNothing) {
    gesture_test::LogCapture log;
    auto tpl = engine::Template::Parse(R"({"name": "R", "components": [{"type": "Recognizer"}]})", "inline");
    ASSERT_TRUE(tpl);
    auto* recognizer = engine::Instantiate(*tpl)->GetComponent<game::Recognizer>();
    // The warning is already there after instantiation, before anything is recognised.
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Recognizer: no gesture patterns"));
    game::GestureRecognizer::GestureData one;
    one.lines.push_back({{{0, 0}, {1, 1}}, false});
    auto result = recognizer->Recognize(one);
    // Even without patterns a result object comes back; "nothing recognised" is told by its empty
    // gesture, not by a null result.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->gesture);
}

// Adds the recognizer to the player world. Strokes enter as pointer messages, are recognised on a
// worker thread, and are checked through the "recognized" lines of the trace, which is the only
// place these tests look for the outcome.
class RecognitionTest : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        AddRecognizer();
    }

    // The stroke drawn with a finger on the middle of the screen, one touch sample per frame.
    void DrawShape(const gesture_test::Path& path, uint64_t seed, float sizePixels = 420) {
        // A fixed seed makes each drawing repeatable. The same generator first gives the rotation
        // for the placement and then feeds Draw, so adding or reordering draws from it changes the
        // shapes that the tests see.
        Rng rng(seed);
        Hand hand{0.015f, 0.002f, 0.3f, 70};
        Placement at{sizePixels, rng.Range(-6, 6), {kWidth * 0.5f, kHeight * 0.5f}, 0};
        Stroke(gesture_test::Draw(path, hand, at, rng));
    }
};

TEST_F(RecognitionTest, DrawnShapesAreRecognisedWithTheirIds) {
    TraceCapture trace;
    struct Case {
        gesture_test::Path path;
        const char* id;
    };
    std::vector<Case> cases{
        {gesture_test::Circle({1, 0, 1}), "Circle"},
        {gesture_test::Circle({1.1f, 130, -1}), "Circle"},
        {gesture_test::Triangle({false, 0.87f, 0, 0, 0, true, 0, 0.03f}), "Triangle"},
        {gesture_test::Triangle({false, 0.9f, 0.05f, 0, 1, false, 0, 0.03f}), "Triangle"},
        {gesture_test::Triangle({true, 0.87f, 0, 0, 0, true, 0, 0.03f}), "TriangleDown"},
        {gesture_test::Triangle({true, 0.8f, 0, 0.03f, 2, false, 0, 0.03f}), "TriangleDown"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        DrawShape(cases[i].path, 11 + i);
        // Waits for this stroke's line before the next one is drawn. Results arrive from another
        // thread, and this is what ties seen[i] to cases[i].
        std::vector<nlohmann::json> seen = Recognitions(trace, i + 1);
        ASSERT_EQ(seen.size(), i + 1) << cases[i].id;
        EXPECT_EQ(seen[i]["id"], cases[i].id) << i << ": " << seen[i].dump();
        // The same 0.75 divides the tests: recognised shapes score at least this much, and strokes
        // that are no shape stay below it.
        EXPECT_GE(seen[i]["score"].get<float>(), 0.75f) << i;
    }
}

TEST_F(RecognitionTest, StrokesThatAreNoShapeCastNothing) {
    TraceCapture trace;
    // Used only to build the scribble; DrawShape seeds its own generator for the hand's wobble.
    Rng shapes(5);
    std::vector<gesture_test::Path> paths{gesture_test::Line(0), gesture_test::Line(70),
                                          gesture_test::Zigzag(6, 0.4f), gesture_test::Scribble(shapes)};
    for (size_t i = 0; i < paths.size(); ++i) {
        DrawShape(paths[i], 40 + i);
        std::vector<nlohmann::json> seen = Recognitions(trace, i + 1);
        ASSERT_EQ(seen.size(), i + 1);
        // A stroke that matches nothing still writes a trace line, with a null id and its score,
        // so the count in Recognitions keeps advancing.
        EXPECT_TRUE(seen[i]["id"].is_null()) << i << ": " << seen[i].dump();
        EXPECT_LT(seen[i]["score"].get<float>(), 0.75f) << i;
    }
}

// Accidental shapes have patterns of their own: recognised as themselves, traced with no skill.
TEST_F(RecognitionTest, AccidentalShapesAreRecognisedAndCastNothing) {
    TraceCapture trace;
    struct Case {
        std::vector<engine::Vec2> corners;
        const char* best;
    } cases[] = {
        {{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}}, "Square"},
        {{{0, 0.5f}, {0.5f, 0}, {0, -0.5f}, {-0.5f, 0}, {0, 0.5f}}, "Diamond"},
        {{{-0.4f, 0.5f}, {-0.4f, -0.3f}, {0, -0.5f}, {0.4f, -0.3f}, {0.4f, 0.5f}}, "U"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The square and the diamond repeat their first corner at the end to close the outline;
        // the U is left open.
        DrawShape(gesture_test::Polyline(cases[i].corners), 60 + i);
        std::vector<nlohmann::json> seen = Recognitions(trace, i + 1);
        ASSERT_EQ(seen.size(), i + 1);
        // Here the id is null for another reason than for a scribble: the score reaches 0.75, but
        // the best pattern is not one of the skill shapes. The pattern's name is traced under
        // "best" instead.
        EXPECT_TRUE(seen[i]["id"].is_null()) << i << ": " << seen[i].dump();
        EXPECT_EQ(seen[i]["best"], cases[i].best) << seen[i].dump();
        EXPECT_GE(seen[i]["score"].get<float>(), 0.75f) << seen[i].dump();
    }
}

TEST_F(RecognitionTest, StrokesReleasedBackToBackAreAllRecognised) {
    TraceCapture trace;
    Rng rng(1);
    // Drawn once and sent three times, so the strokes are identical and a missing result cannot be
    // blamed on a badly drawn one.
    auto circle = gesture_test::Draw(gesture_test::Circle({1, 0, 1}), Hand{0, 0, 0, 40},
                                     Placement{400, 0, {375, 667}, 0}, rng);
    // Unlike Stroke, this runs no frame between the samples or between the strokes. All three are
    // released before the loop moves on, so a later release must not replace or drop an earlier
    // one that is still waiting.
    for (int k = 0; k < 3; ++k) {
        Down(circle.front());
        for (size_t i = 1; i < circle.size(); ++i) Drag(circle[i]);  // the whole stroke in one frame
        Up(circle.back());
    }
    std::vector<nlohmann::json> seen = Recognitions(trace, 3);
    // Fatal on a lost stroke: the loop below would pass on a shorter list.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& line : seen) EXPECT_EQ(line["id"], "Circle");
}

TEST_F(RecognitionTest, WithoutARecognizerAReleaseIsTracedAndCastsNothing) {
    TraceCapture trace;
    // Drops the recognizer that SetUp took from its template; the rest of the world stays as in
    // the other tests.
    mgr().recognizer.reset();
    Stroke({Px(0.3f, 0.5f), Px(0.5f, 0.5f), Px(0.7f, 0.5f)});
    // A release with no recognizer must still leave its line, with a null id and a score of zero;
    // otherwise this wait would run through all its 2500 frames and come back empty.
    std::vector<nlohmann::json> seen = Recognitions(trace, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]["id"].is_null());
    EXPECT_EQ(seen[0]["score"], 0.0f);
}

}  // namespace
}  // namespace player_test
