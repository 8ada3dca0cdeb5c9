// The recognizer against the plain search (plain_recognizer.h): the same pattern and the same
// three distances, bit for bit, on strokes of every kind, including the awkward ones.
#include <gtest/gtest.h>

#include <sstream>

#include "game/player/gesture/gesture_normalize.h"

#include "game/player/gesture/drawn_shapes.h"
#include "game/player/gesture/pattern_loader.h"
#include "game/player/gesture/plain_recognizer.h"
#include "game/player/gesture/test_pattern.h"

namespace game::GestureRecognizer {
namespace {

using namespace gesture_test;

const std::vector<Vec2> kHook{{0, 0}, {0, 2}, {1, 3}, {3, 3}};
const std::vector<Vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

PatternList Shipped() {
    return LoadGesturePatterns(std::string(FF_SOURCE_DIR) + "/content");
}

// The shipped skill shapes first, then patterns that reach the other paths: a copy of the
// circle (ties), open lines either way and one way, a one-way loop, a single point.
PatternList MixedPatterns() {
    PatternList shipped = Shipped(), out;
    for (const auto& p : shipped) {
        if (p->id == "Circle" || p->id == "Triangle" || p->id == "TriangleDown") out.push_back(p);
    }
    auto circle =
        std::find_if(shipped.begin(), shipped.end(), [](const auto& p) { return p->id == "Circle"; });
    out.push_back(Pattern("CircleAgain", (*circle)->gesture.lines));
    out.push_back(Pattern("Hook", {GestureLine{kHook}}));
    out.push_back(Pattern("HookOneWay", {GestureLine{kHook}}, true, false));
    out.push_back(Pattern("SquareOneWay", {GestureLine{kSquare, true}}, true, false));
    out.push_back(Pattern("Dot", {GestureLine{{{2, 2}}, true}}));
    return out;
}

PatternList TwoStrokePatterns() {
    GestureLine across{{{0, 1}, {2, 1}}}, down{{{1, 2}, {1, 0}}}, ring{kSquare, true};
    return {Pattern("Cross", {across, down}), Pattern("CrossInOrder", {across, down}, false),
            Pattern("RingAndBar", {ring, across}), Pattern("RingAndBarOneWay", {ring, across}, true, false)};
}

// Every lane width this machine runs: four everywhere, eight where the processor has AVX2.
std::vector<int> LaneWidthsHere() {
    if (WidestLanes() == 8) return {4, 8};
    return {4};
}

// Compares each lane width's result and describes the first few differences; the rest only count.
class AgainstPlain : public testing::Test {
  protected:
    void Check(const PatternList& patterns, const GestureData& data, const std::string& what, int threads = 1,
               bool normalizeScale = true) {
        PlainResult plain = PlainRecognize(patterns, data, normalizeScale);
        for (int lanes : LaneWidthsHere()) {
            Recognizer recognizer(patterns, threads);
            recognizer.laneWidth = lanes;
            Compare(plain, patterns, recognizer.Recognize(data, normalizeScale),
                    what + " (" + std::to_string(lanes) + " lanes)");
        }
    }
    void Compare(const PlainResult& plain, const PatternList& patterns,
                 const std::optional<RecognitionResult>& fast, const std::string& what) {
        ++checked;
        bool same = fast.has_value();
        if (same) {
            const GesturePattern* expected = plain.pattern ? patterns[*plain.pattern].get() : nullptr;
            same = fast->gesture.get() == expected && fast->score.positionDistance == plain.score.position &&
                   fast->score.curvatureDistance == plain.score.curvature &&
                   fast->score.angleDistance == plain.score.angle &&
                   fast->score.score() == PlainScore(plain.score);
        }
        if (same) return;
        if (++differences <= 5) {
            std::ostringstream text;
            text << what << ": plain " << (plain.pattern ? patterns[*plain.pattern]->id : "none") << " ("
                 << plain.score.position << ", " << plain.score.curvature << ", " << plain.score.angle << ")";
            if (fast)
                text << ", recognizer " << (fast->gesture ? fast->gesture->id : "none") << " ("
                     << fast->score.positionDistance << ", " << fast->score.curvatureDistance << ", "
                     << fast->score.angleDistance << ")";
            else
                text << ", recognizer gave no result";
            ADD_FAILURE() << text.str();
        }
    }
    void TearDown() override { EXPECT_EQ(differences, 0) << "of " << checked << " comparisons"; }

    int checked = 0, differences = 0;
};

GestureData One(std::vector<Vec2> points, bool closed = false) {
    return GestureData{{GestureLine{std::move(points), closed}}};
}

// samples > 0: that many touch samples instead of the hand's own.
std::vector<Vec2> RandomStroke(Rng& rng, int kind, int samples = 0) {
    Hand hand = RandomHand(rng);
    if (samples > 0) hand.samples = samples;
    Placement at = RandomPlacement(rng, 180);
    switch (kind % 6) {
        case 0:
            return Draw(Circle(RandomCircle(rng)), hand, at, rng);
        case 1:
            return Draw(Triangle(RandomTriangle(rng, false)), hand, at, rng);
        case 2:
            return Draw(Triangle(RandomTriangle(rng, true)), hand, at, rng);
        case 3:
            return Draw(Line(rng.Range(0, 360)), hand, at, rng);
        case 4:
            return Draw(Zigzag(rng.Int(3, 7), rng.Range(0.25f, 1)), hand, at, rng);
        default:
            return Draw(Scribble(rng), hand, at, rng);
    }
}

// Two seeds, so the two halves run side by side.
TEST_F(AgainstPlain, RandomlyDrawnStrokes) {
    PatternList patterns = MixedPatterns();
    Rng rng(41);
    for (int i = 0; i < 500; ++i)
        Check(patterns, One(RandomStroke(rng, i)), "random stroke " + std::to_string(i));
}

TEST_F(AgainstPlain, MoreRandomlyDrawnStrokes) {
    PatternList patterns = MixedPatterns();
    Rng rng(45);
    for (int i = 0; i < 500; ++i)
        Check(patterns, One(RandomStroke(rng, i)), "random stroke " + std::to_string(i));
}

TEST_F(AgainstPlain, RandomlyDrawnStrokesOnWorkerThreadsAndUnscaled) {
    PatternList patterns = MixedPatterns();
    Rng rng(42);
    for (int i = 0; i < 250; ++i) {
        std::vector<Vec2> stroke = RandomStroke(rng, i);
        Check(patterns, One(stroke), "stroke " + std::to_string(i) + " on 3 threads", 3);
        Check(patterns, One(stroke), "stroke " + std::to_string(i) + " unscaled", 1, false);
    }
}

TEST_F(AgainstPlain, EveryShippedPattern) {
    PatternList patterns = Shipped();
    Rng rng(43);
    for (int i = 0; i < 250; ++i) Check(patterns, One(RandomStroke(rng, i)), "stroke " + std::to_string(i));
}

// Slow strokes of thousands of points, half of them as the game samples them (every joint
// repeated, so many points lie in one place).
TEST_F(AgainstPlain, LongStrokesAgainstEveryShippedPattern) {
    PatternList patterns = Shipped();
    Rng rng(46);
    for (int i = 0; i < 120; ++i) {
        std::vector<Vec2> stroke = RandomStroke(rng, i, rng.Int(1500, 4000));
        if (i % 2 == 1) stroke = AsGameStroke(stroke, 2.0f);
        Check(patterns, One(stroke),
              "long stroke " + std::to_string(i) + " of " + std::to_string(stroke.size()));
    }
}

// Unscaled strokes that lie in the unit square like the patterns, so the comparison of raw
// coordinates meets the same start-point bounds as a scaled one.
TEST_F(AgainstPlain, UnscaledStrokesInTheUnitSquare) {
    PatternList patterns = MixedPatterns();
    Rng rng(47);
    for (int i = 0; i < 200; ++i) {
        std::vector<Vec2> stroke = RandomStroke(rng, i);
        Vec2 low = stroke.front(), high = stroke.front();
        for (Vec2 p : stroke) low = glm::min(low, p), high = glm::max(high, p);
        float side = std::max(high.x - low.x, high.y - low.y) * rng.Range(1.0f, 1.5f);
        for (Vec2& p : stroke) p = side > 0 ? (p - low) / side : Vec2(0.5f);
        Check(patterns, One(stroke), "stroke " + std::to_string(i) + " in the unit square, unscaled", 1,
              false);
    }
}

// The points in runs of the given length, each run in reverse: the points lie where the shape's
// lie, so bounds from positions alone rate the shape highly, while directions and turns differ.
std::vector<Vec2> RunsReversed(std::vector<Vec2> points, size_t run) {
    for (size_t begin = 0; begin < points.size(); begin += run)
        std::reverse(points.begin() + begin, points.begin() + std::min(begin + run, points.size()));
    return points;
}

TEST_F(AgainstPlain, ShapesDrawnInRunsTheWrongWay) {
    PatternList shipped = Shipped(), mixed = MixedPatterns();
    Rng rng(48);
    for (int i = 0; i < 240; ++i) {
        std::vector<Vec2> stroke = RandomStroke(rng, i % 3, rng.Int(60, 240));  // circles and triangles
        stroke = RunsReversed(stroke, static_cast<size_t>(rng.Int(2, 30)));
        Check(i % 2 ? shipped : mixed, One(stroke), "stroke " + std::to_string(i) + " in reversed runs");
    }
}

// Every shipped loop drawn as its own normalised points from start points all round it (the
// first and last blocks of start points included), either way, a hair off, and unscaled also shrunk a
// little and moved a little in the unit square: the points then differ from the pattern's by
// nearly the same vector all along, where the bounds from sums over runs of points are close
// to the score, so a bound a little too low or read from the wrong start point loses the match.
TEST_F(AgainstPlain, LoopsDrawnFromEveryStartPoint) {
    PatternList patterns = Shipped();
    Rng rng(49);
    for (const auto& pattern : patterns) {
        const GestureLine& line = pattern->gesture.lines[0];
        if (!line.closedLine) continue;
        std::vector<Vec2> loop = Normalize(GestureData{{line}}, true, 100).value().lines[0].points;
        for (size_t start : {0, 1, 3, 50, 97, 98, 100}) {
            for (bool reversed : {false, true}) {
                std::vector<Vec2> stroke, moved;
                Vec2 by(rng.Range(0, 0.08f), rng.Range(0, 0.08f));
                for (size_t k = 0; k < loop.size(); ++k) {
                    Vec2 p = loop[(start + k) % loop.size()];
                    stroke.push_back(p + Vec2(rng.Range(-1e-3f, 1e-3f), rng.Range(-1e-3f, 1e-3f)));
                    moved.push_back(p * 0.9f + by);
                }
                if (reversed) {
                    std::reverse(stroke.begin(), stroke.end());
                    std::reverse(moved.begin(), moved.end());
                }
                std::string name =
                    pattern->id + " from point " + std::to_string(start) + (reversed ? ", reversed" : "");
                Check(patterns, One(stroke), name);
                Check(patterns, One(moved), name + ", moved, unscaled", 1, false);
            }
        }
    }
}

TEST_F(AgainstPlain, AwkwardStrokes) {
    PatternList patterns = MixedPatterns();
    const GestureLine& circle = patterns[0]->gesture.lines[0];
    std::vector<Vec2> longLoop, backAndForth, spiral;
    for (int i = 0; i < 20000; ++i) {
        float a = 6.2831853f * 1.03f * i / 20000;
        longLoop.push_back({500 + 200 * std::cos(a), 300 + 180 * std::sin(a)});
    }
    for (int i = 0; i < 400; ++i)
        backAndForth.push_back({float(i % 20 < 10 ? i % 20 : 20 - i % 20), 0.01f * i});
    for (int i = 0; i < 300; ++i) spiral.push_back({i * std::cos(i * 0.05f), i * std::sin(i * 0.05f)});
    std::vector<Vec2> circleFromMiddle(circle.points.begin() + 17, circle.points.end());
    circleFromMiddle.insert(circleFromMiddle.end(), circle.points.begin(), circle.points.begin() + 18);
    struct Case {
        const char* name;
        GestureData data;
    } cases[] = {
        {"one point", One({{3, 4}})},
        {"one point, closed", One({{3, 4}}, true)},
        {"every point in one place", One(std::vector<Vec2>(500, Vec2(-7, 9)))},
        {"two points", One({{0, 0}, {10, 5}})},
        {"two points in one place", One({{1, 1}, {1, 1}})},
        {"two points, closed", One({{0, 0}, {0, 10}}, true)},
        {"three points in a row", One({{0, 0}, {1, 1}, {2, 2}})},
        {"a right angle", One({{0, 0}, {0, 1}, {1, 1}})},
        {"a long loop", One(longLoop)},
        {"back and forth over one line", One(backAndForth)},
        {"a spiral", One(spiral)},
        {"exactly the circle (ties with its copy)", One(circle.points)},
        {"the circle from its middle", One(circleFromMiddle)},
        {"the circle, closed", One(circle.points, true)},
        {"the circle in runs of ten, each backwards (ties with its copy)",
         One(RunsReversed(circle.points, 10))},
        {"the circle in runs of twenty, each backwards", One(RunsReversed(circle.points, 20))},
        {"exactly the hook (ties either way)", One(kHook)},
        {"the hook backwards", One({kHook.rbegin(), kHook.rend()})},
        {"the square", One(kSquare, true)},
        {"the square backwards", One({kSquare.rbegin(), kSquare.rend()}, true)},
        {"tiny", One({{0, 0}, {1e-6f, 0}, {1e-6f, 1e-6f}, {0, 2e-6f}})},
        {"far out", One({{1e30f, 1e30f}, {1.0001e30f, 1e30f}, {1.0001e30f, 1.0001e30f}})},
        {"at the float limit", One({{-3e38f, 0}, {3e38f, 1e38f}})},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 3}) {
            Check(patterns, c.data, c.name, threads);
            Check(patterns, c.data, std::string(c.name) + ", unscaled", threads, false);
        }
    }
}

TEST_F(AgainstPlain, StrokesInSeveralPieces) {
    PatternList patterns = TwoStrokePatterns();
    for (const auto& p : MixedPatterns()) patterns.push_back(p);
    Rng rng(44);
    for (int i = 0; i < 150; ++i) {
        GestureData data;
        int pieces = i % 5 == 0 ? 3 : 2;
        for (int k = 0; k < pieces; ++k)
            data.lines.push_back(GestureLine{RandomStroke(rng, i + k), rng.Chance(0.2f)});
        Check(patterns, data, "drawing " + std::to_string(i), i % 3 == 0 ? 2 : 1);
    }
}

}  // namespace
}  // namespace game::GestureRecognizer
