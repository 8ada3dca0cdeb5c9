// The shipped patterns against strokes drawn the way people draw them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "game/player/draw_type.h"
#include "game/player/gesture/drawn_shapes.h"
#include "game/player/gesture/pattern_loader.h"
#include "tools/gesture_patterns.h"

namespace game::GestureRecognizer {
namespace {

using namespace gesture_test;

const std::filesystem::path kContent = std::filesystem::path(FF_SOURCE_DIR) / "content";
constexpr float kAccept = 0.75f;  // the score the player's stroke needs to cast a skill

// One row of a table: the ideal path, the hand that distorts it and where it is placed. The name
// shows up in the trace when the row fails.
struct DrawnCase {
    const char* name;
    Path path;
    Hand hand;
    Placement at;
};

// The values are positional. Each hand goes with a kind of row label: kSparse with "few samples",
// kShaky with the rougher rows, kHurried with uneven speed.
const Hand kSteady{0.01f, 0.002f, 0.1f, 120}, kShaky{0.04f, 0.008f, 0.4f, 200},
    kHurried{0.03f, 0.004f, 0.8f, 40}, kSparse{0.02f, 0.003f, 0.3f, 18};
// The second number is the tilt in degrees, as the rows labelled "upside down" (180) and
// "standing" (90) show. From 0.6 to 800 the sizes differ more than a thousandfold, so a match that
// depended on size would fail. kGame sets two further values for the rows that imitate the drawn
// line.
const Placement kMid{300, 0}, kTiny{0.6f, 0}, kLarge{800, 0}, kGame{450, 0, {200, 900}, 0.035f};

class ShippedPatterns : public testing::Test {
  protected:
    Recognizer recognizer{LoadGesturePatterns(kContent)};

    // Returns a value, so a fatal ASSERT cannot be used here. A missing result is recorded as a
    // failure and replaced by the empty one, which lets the callers go on without reading an empty
    // optional.
    RecognitionResult Recognize(const std::vector<Vec2>& stroke) {
        auto result = recognizer.Recognize(GestureData{{GestureLine{stroke}}});
        EXPECT_TRUE(result);
        return result.value_or(RecognitionResult::Empty());
    }
    void ExpectRecognised(const std::vector<Vec2>& stroke, const std::string& id) {
        RecognitionResult r = Recognize(stroke);
        // Must come before the checks below, which read the gesture's id. It leaves only this
        // helper, so a table goes on with its next row.
        ASSERT_TRUE(r.gesture) << "no pattern for a " << id;
        EXPECT_EQ(r.gesture->id, id) << "score " << r.score.score();
        EXPECT_GE(r.score.score(), kAccept) << r.gesture->id;
    }
    // Casts no skill: no pattern reaches the score, or the best is an accidental shape.
    void ExpectNoShape(const std::vector<Vec2>& stroke) {
        RecognitionResult r = Recognize(stroke);
        // All three conditions are needed for a cast. A stroke that fits a pattern with
        // DrawType::None very well still passes, since winning with such a shape is how an
        // accidental stroke is turned away.
        bool casts =
            r.gesture && r.score.score() >= kAccept && DrawTypeForId(r.gesture->id) != DrawType::None;
        // The message reads the gesture only when the check fails, and then casts is true, so the
        // gesture is not null.
        EXPECT_FALSE(casts) << r.gesture->id << " " << r.score.score();
    }
    // Draws and checks each row; an empty id means that no row may cast. One generator runs
    // through the whole table, so adding or moving a row can change the strokes of the rows after
    // it. Append new rows at the end to keep the others as they are.
    void RunTable(const std::vector<DrawnCase>& cases, const std::string& id, uint64_t seed) {
        Rng rng(seed);
        for (const DrawnCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (id.empty())
                ExpectNoShape(Draw(c.path, c.hand, c.at, rng));
            else
                ExpectRecognised(Draw(c.path, c.hand, c.at, rng), id);
        }
    }
};

// Compares in both directions: the loop finds generated files that are missing or differ, and the
// count finds extra files on disk.
TEST(ShippedPatternFiles, AreWhatTheToolGenerates) {
    auto files = tools::GesturePatternFiles();
    size_t onDisk = 0;
    // Adds 1 for each regular file directly in the folder; subfolders are neither counted nor
    // entered.
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "Gestures"))
        onDisk += entry.is_regular_file();
    EXPECT_EQ(onDisk, files.size()) << "content/Gestures holds files the tool does not make";
    for (const auto& [name, text] : files) {
        // Binary mode keeps line endings as they are, so the comparison is byte for byte. A file
        // that cannot be opened reads as empty text and so differs from the generated one.
        std::ifstream in(kContent / "Gestures" / name, std::ios::binary);
        std::stringstream committed;
        committed << in.rdbuf();
        EXPECT_EQ(committed.str(), text) << name << " is stale: run tools/make_gesture_patterns";
    }
}

TEST_F(ShippedPatterns, HoldTheThreeSkillShapesAsLoops) {
    std::vector<std::string> skills;
    for (const auto& p : recognizer.patterns) {
        // Patterns that cast nothing are passed over; they are in the list to win against
        // accidental strokes.
        if (DrawTypeForId(p->id) == DrawType::None) continue;
        skills.push_back(p->id);
        // Without the closed flag, a shape would have to be started at the pattern's own first
        // point.
        EXPECT_TRUE(p->gesture.lines.at(0).closedLine) << p->id;
    }
    // Compares whole lists, so an extra, missing or repeated skill pattern fails, and so does a
    // different order.
    EXPECT_EQ(skills, (std::vector<std::string>{"Circle", "Triangle", "TriangleDown"}));
}

TEST_F(ShippedPatterns, DrawnCirclesAreCircles) {
    // The last number of a circle is its turns, with a minus for clockwise. 0.93 stops 25.2
    // degrees short of closing, and -1.06 runs 21.6 degrees past the start.
    RunTable({{"neat, counter-clockwise from the right", Circle({1, 0, 1}), kSteady, kMid},
              {"clockwise from the top, few samples", Circle({1, 90, -1}), kSparse, kMid},
              {"wide oval that stops short", Circle({0.8f, 200, 0.93f}), kSteady, {600, 10}},
              {"tall oval that overshoots", Circle({1.25f, 300, -1.06f}), kSteady, {250, -12}},
              {"world-sized", Circle({1, 45, 1}), kSteady, kTiny},
              {"shaky hand", Circle({0.95f, 135, -1}), kShaky, kLarge},
              {"hurried, uneven speed", Circle({1.1f, 250, 1.02f}), kHurried, kMid},
              {"as the drawn line samples it", Circle({0.9f, 10, -0.97f}), kSteady, kGame}},
             "Circle", 11);
}

TEST_F(ShippedPatterns, DrawnTrianglesPointingUpAreTriangles) {
    // Going by the labels, the first value is true for pointing down, the fifth is the starting
    // corner (0 apex, 1 right, 2 left) and the sixth is true for clockwise. Of the optional last
    // two, a negative gap stops short (-0.08) and a positive one overshoots (0.06); the other
    // rounds the corners.
    RunTable({{"from the apex, clockwise", Triangle({false, 0.87f, 0, 0, 0, true}), kSteady, kMid},
              {"from the right corner, counter-clockwise", Triangle({false, 0.87f, 0, 0, 1, false}), kSteady,
               kMid},
              {"from the left corner, few samples", Triangle({false, 0.9f, 0, 0, 2, true}), kSparse, kMid},
              {"tall, apex to the left", Triangle({false, 1.1f, -0.1f, 0.03f, 0, false}), kSteady, kLarge},
              {"squat, apex to the right", Triangle({false, 0.75f, 0.1f, -0.05f, 1, true}), kSteady, kMid},
              {"rounded corners, stops short", Triangle({false, 0.87f, 0, 0, 0, true, -0.08f, 0.08f}), kShaky,
               kMid},
              {"overshoots its start, tilted",
               Triangle({false, 0.87f, 0.05f, 0, 2, false, 0.06f, 0.03f}),
               kSteady,
               {300, 12}},
              {"tilted the other way, hurried",
               Triangle({false, 0.95f, 0, 0.04f, 0, true, 0, 0.05f}),
               kHurried,
               {300, -12}},
              {"world-sized", Triangle({false, 0.8f, 0, 0, 1, true}), kSteady, kTiny},
              {"as the drawn line samples it", Triangle({false, 0.87f, 0, 0, 0, false, -0.03f, 0.04f}),
               kSteady, kGame}},
             "Triangle", 12);
}

// The same ten rows as for the upward triangle, with only the first flag turned and another seed.
// The two shapes are half a turn apart, so the tilts stay within 12 degrees; a matcher that
// ignored rotation could not tell them apart. A new row in one table belongs in the other as well.
TEST_F(ShippedPatterns, DrawnTrianglesPointingDownAreDownwardTriangles) {
    RunTable(
        {{"from the apex, clockwise", Triangle({true, 0.87f, 0, 0, 0, true}), kSteady, kMid},
         {"from the right corner, counter-clockwise", Triangle({true, 0.87f, 0, 0, 1, false}), kSteady, kMid},
         {"from the left corner, few samples", Triangle({true, 0.9f, 0, 0, 2, true}), kSparse, kMid},
         {"tall, apex to the left", Triangle({true, 1.1f, -0.1f, 0.03f, 0, false}), kSteady, kLarge},
         {"squat, apex to the right", Triangle({true, 0.75f, 0.1f, -0.05f, 1, true}), kSteady, kMid},
         {"rounded corners, stops short", Triangle({true, 0.87f, 0, 0, 0, true, -0.08f, 0.08f}), kShaky,
          kMid},
         {"overshoots its start, tilted",
          Triangle({true, 0.87f, 0.05f, 0, 2, false, 0.06f, 0.03f}),
          kSteady,
          {300, 12}},
         {"tilted the other way, hurried",
          Triangle({true, 0.95f, 0, 0.04f, 0, true, 0, 0.05f}),
          kHurried,
          {300, -12}},
         {"world-sized", Triangle({true, 0.8f, 0, 0, 1, true}), kSteady, kTiny},
         {"as the drawn line samples it", Triangle({true, 0.87f, 0, 0, 0, false, -0.03f, 0.04f}), kSteady,
          kGame}},
        "TriangleDown", 13);
}

TEST_F(ShippedPatterns, LinesZigzagsAndSquigglesAreNoShape) {
    // Each row is a single line of the finger; the "strokes" in the zigzag labels are its legs.
    // Tilts of 90 and 180 are fine here, because a shape that casts nothing must not cast at any
    // angle.
    RunTable({{"line to the right", Line(0), kSteady, kMid},
              {"line straight up", Line(90), kSteady, kMid},
              {"diagonal line, shaky", Line(45), kShaky, kLarge},
              {"line down and left, hurried", Line(200), kHurried, kTiny},
              {"zigzag of three strokes", Zigzag(3, 0.5f), kSteady, kMid},
              {"zigzag of four tall strokes", Zigzag(4, 1.0f), kSteady, kMid},
              {"zigzag of four, upside down", Zigzag(4, 1.0f), kSteady, {300, 180}},
              {"flat zigzag of five", Zigzag(5, 0.3f), kShaky, kMid},
              {"zigzag of seven, standing", Zigzag(7, 0.8f), kSteady, {300, 90}},
              {"zigzag as the drawn line samples it", Zigzag(4, 0.6f), kSteady, kGame},
              {"one and a half waves", Squiggle(1.5f, 0.3f, 0), kSteady, kMid},
              {"two low waves", Squiggle(2, 0.15f, 1), kSteady, kMid},
              {"four high waves, hurried", Squiggle(4, 0.35f, 2), kHurried, kLarge},
              {"three flat waves, standing", Squiggle(3, 0.08f, 0), kShaky, {300, 90}}},
             "", 14);
}

TEST_F(ShippedPatterns, ScribblesAreNoShape) {
    Rng rng(15);
    // The tilt may reach 180 degrees, so a scribble is tried in any position.
    for (int i = 0; i < 20; ++i)
        ExpectNoShape(Draw(Scribble(rng), RandomHand(rng), RandomPlacement(rng, 180), rng));
}

// Many more strokes with every drawing parameter random (seeded).
TEST_F(ShippedPatterns, RandomlyDrawnShapesAreRecognised) {
    // 150 rounds of three shapes make 450 strokes. The generator carries on from round to round,
    // so repeating a failed round means running the ones before it too. The tilt limit of 12
    // matches the steepest rows of the tables.
    Rng rng(16);
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        ExpectRecognised(Draw(Circle(RandomCircle(rng)), RandomHand(rng), RandomPlacement(rng, 12), rng),
                         "Circle");
        ExpectRecognised(
            Draw(Triangle(RandomTriangle(rng, false)), RandomHand(rng), RandomPlacement(rng, 12), rng),
            "Triangle");
        ExpectRecognised(
            Draw(Triangle(RandomTriangle(rng, true)), RandomHand(rng), RandomPlacement(rng, 12), rng),
            "TriangleDown");
    }
}

TEST_F(ShippedPatterns, RandomlyDrawnNonShapesAreRejected) {
    Rng rng(17);
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        // Takes the generator by reference, so each call moves it on. The path is built first, as
        // the argument, and the hand and placement are drawn afterwards.
        auto draw = [&](const Path& path) {
            return Draw(path, RandomHand(rng), RandomPlacement(rng, 180), rng);
        };
        ExpectNoShape(draw(Line(rng.Range(0, 360))));
        ExpectNoShape(draw(Zigzag(rng.Int(3, 7), rng.Range(0.25f, 1))));
        ExpectNoShape(draw(Squiggle(rng.Range(1.5f, 4), rng.Range(0.08f, 0.35f), rng.Range(0, kTau))));
        ExpectNoShape(draw(Scribble(rng)));
    }
}

}  // namespace
}  // namespace game::GestureRecognizer
