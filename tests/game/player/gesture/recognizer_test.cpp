/*
 * Feeds drawings to recognizers and checks the answer at three levels: no result at all for
 * unusable input, a result without a gesture when no pattern fits, and a gesture with a score up
 * to 1. The first tests build small patterns in code, so that exact scores and the effect of one
 * flag can be checked; the later ones load the patterns from the content folder and use rough,
 * huge or broken strokes. Both halves repeat searches with several thread counts, because the
 * answer must not depend on how the patterns are shared out among workers.
 */
#include "game/player/gesture/recognizer.h"

#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "game/player/gesture/drawn_shapes.h"
#include "game/player/gesture/log_capture.h"
#include "game/player/gesture/pattern_loader.h"
#include "game/player/gesture/test_pattern.h"

namespace game::GestureRecognizer {
namespace {

using gesture_test::LogCapture;
using gesture_test::Pattern;
using gesture_test::Rng;

// Points on the unit circle, both ends included: dividing by n - 1 puts the last point at exactly
// the given turns, so one whole turn ends where it began. Arc(0, 1, 64) steps by 360 / 63, about
// 5.7 degrees. Negative turns run the other way round. n must be at least 2, since n = 1 divides
// zero by zero and gives NaN.
std::vector<Vec2> Arc(float startDegrees, float turns, int n) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        float a = (startDegrees + 360.0f * turns * i / (n - 1)) * engine::math::kDeg2Rad;
        points.push_back({std::cos(a), std::sin(a)});
    }
    return points;
}

const std::vector<Vec2> kHook{{0, 0}, {0, 2}, {1, 3}, {3, 3}};  // an open, asymmetric stroke

GestureData Drawing(std::vector<Vec2> points) {
    return GestureData{{GestureLine{std::move(points)}}};
}

TEST(Recognizer, ADrawingEqualToAnOpenPatternScoresOne) {
    Recognizer recognizer({Pattern("Hook", {GestureLine{kHook}})});
    std::vector<Vec2> moved;
    // The corner (3, 3) becomes (220, 113), yet the score below is compared with 1 exactly, not
    // within a tolerance.
    for (Vec2 p : kHook) moved.push_back(p * 40.0f + Vec2(100, -7));  // scale and place do not matter
    auto result = recognizer.Recognize(Drawing(moved));
    ASSERT_TRUE(result && result->gesture);
    EXPECT_EQ(result->gesture->id, "Hook");
    EXPECT_EQ(result->score.score(), 1.0f);
}

TEST(Recognizer, DirectionMattersOnlyWhenThePatternSaysSo) {
    // The hook has no symmetry that maps it onto its own reverse, so a reversed copy really is a
    // different stroke to a pattern that fixes the direction.
    std::vector<Vec2> backwards(kHook.rbegin(), kHook.rend());
    Recognizer either({Pattern("Hook", {GestureLine{kHook}})});
    // The last two arguments are anyOrder and anyDirection, which the helper stores inverted:
    // passing false here sets useLinesDirections.
    Recognizer oneWay({Pattern("Hook", {GestureLine{kHook}}, true, false)});
    EXPECT_EQ(either.Recognize(Drawing(backwards))->score.score(),
              either.Recognize(Drawing(kHook))->score.score());
    EXPECT_EQ(oneWay.Recognize(Drawing(kHook))->score.score(), 1.0f);
    EXPECT_LT(oneWay.Recognize(Drawing(backwards))->score.score(), 0.75f);
}

TEST(Recognizer, ALoopMatchesAClosedPatternFromAnyStartPoint) {
    // The closed flag on the pattern line is what lets the start point shift; the drawings
    // themselves are not marked closed.
    Recognizer recognizer({Pattern("Circle", {GestureLine{Arc(0, 1, 64), true}})});
    float first = recognizer.Recognize(Drawing(Arc(0, 1, 400)))->score.score();
    EXPECT_GT(first, 0.95f);
    // Starts between two of the 101 pattern points lose a little: the shifts come in steps.
    for (float start : {37.0f, 90.0f, 181.0f, 300.0f}) {
        EXPECT_NEAR(recognizer.Recognize(Drawing(Arc(start, 1, 400)))->score.score(), first, 0.02f) << start;
        // Negative turns draw the circle backwards, so here the free start point and the free
        // direction have to work together.
        EXPECT_NEAR(recognizer.Recognize(Drawing(Arc(start, -1, 400)))->score.score(), first, 0.02f) << start;
    }
}

TEST(Recognizer, OnlyPatternsWithTheDrawingsStrokeCountAreCandidates) {
    Recognizer recognizer({Pattern("TwoStrokes", {GestureLine{kHook}, GestureLine{kHook}})});
    auto result = recognizer.Recognize(Drawing(kHook));
    ASSERT_TRUE(result);
    // The result exists but names no gesture: a stroke count that fits nothing is a normal answer,
    // unlike the unusable input further down, which gives no result.
    EXPECT_FALSE(result->gesture);
    EXPECT_EQ(result->score.score(), 0.0f);
}

TEST(Recognizer, StrokeOrderIsSearchedUnlessThePatternFixesIt) {
    // Both strokes keep their direction in the drawing and only their order is swapped, so a lower
    // score can come from the order alone.
    GestureLine across{{{0, 1}, {2, 1}}}, down{{{1, 2}, {1, 0}}};
    GestureData crossDrawnDownFirst{{down, across}};
    auto anyOrder = Recognizer({Pattern("Cross", {across, down})}).Recognize(crossDrawnDownFirst);
    // With the order fixed, the level stroke is compared with the upright one and the other way
    // round, so both pairs are a bad fit.
    auto fixedOrder = Recognizer({Pattern("Cross", {across, down}, false)}).Recognize(crossDrawnDownFirst);
    EXPECT_EQ(anyOrder->score.score(), 1.0f);
    EXPECT_LT(fixedOrder->score.score(), 0.75f);
}

TEST(Recognizer, ManyStrokesInAnyOrderStillFinish) {
    std::vector<GestureLine> lines;
    // Nine strokes have 9! = 362,880 orders, which is the load this test is about. The heights
    // cycle through 1, 2 and 3, so neighbouring strokes differ.
    for (int i = 0; i < 9; ++i) lines.push_back(GestureLine{{{float(i), 0}, {float(i), 1 + float(i % 3)}}});
    // The capture has to exist before the recognizer does, so that a message from either its
    // construction or the search is seen.
    LogCapture log;
    auto result = Recognizer({Pattern("Comb", lines)}, 2).Recognize(GestureData{lines});
    ASSERT_TRUE(result && result->gesture);
    EXPECT_EQ(result->score.score(), 1.0f);  // the drawn order is still tried
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "too many"));
}

TEST(Recognizer, WithoutPatternsThereIsNoGestureAndScoreZero) {
    // Four workers with an empty list check that a worker with nothing to do adds no gesture and
    // no score.
    for (int threads : {1, 4}) {
        auto result = Recognizer({}, threads).Recognize(Drawing(kHook));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->gesture);
        EXPECT_EQ(result->score.score(), 0.0f);
    }
    EXPECT_FALSE(RecognitionResult::Empty().gesture);
    // Equal addresses mean that Empty hands out one shared object and does not build a new one for
    // each call.
    EXPECT_EQ(&RecognitionResult::Empty(), &RecognitionResult::Empty());
}

TEST(Recognizer, EqualScoresGoToTheLowerPatternIndexWhateverTheThreads) {
    // "Far" takes index 0 with a poor fit, so simply returning the first pattern would fail. The
    // other three tie on the same hook, and index 1 has to win.
    PatternList patterns{Pattern("Far", {GestureLine{{{0, 0}, {0, 1}}}}),
                         Pattern("First", {GestureLine{kHook}}), Pattern("Second", {GestureLine{kHook}}),
                         Pattern("Third", {GestureLine{kHook}})};
    for (int threads : {1, 2, 3, 4}) {
        Recognizer recognizer(patterns, threads);
        for (int run = 0; run < 30; ++run) {  // the merge order of the workers varies run to run
            auto result = recognizer.Recognize(Drawing(kHook));
            ASSERT_TRUE(result && result->gesture);
            ASSERT_EQ(result->gesture->id, "First") << threads << " threads, run " << run;
        }
    }
}

TEST(Recognizer, AThreadCountBelowOneStillSearches) {
    // The recognizer is a temporary that is gone after this statement, so reading the gesture's id
    // below relies on the result keeping its pattern alive.
    auto result = Recognizer({Pattern("Hook", {GestureLine{kHook}})}, 0).Recognize(Drawing(kHook));
    ASSERT_TRUE(result && result->gesture);
    EXPECT_EQ(result->gesture->id, "Hook");
}

TEST(Recognizer, APatternLineWithoutPointsIsSkippedWithAnError) {
    LogCapture log;
    Recognizer recognizer(
        {Pattern("Broken", {GestureLine{{}, true}}), Pattern("Hook", {GestureLine{kHook}})});
    auto result = recognizer.Recognize(Drawing(kHook));
    ASSERT_TRUE(result && result->gesture);
    EXPECT_EQ(result->gesture->id, "Hook");
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "\"Broken\""));
}

TEST(Recognizer, LeavesTheDrawingUntouched) {
    // The drawing is marked closed although the pattern is open, so a change to the flag would
    // show as well as a change to the points.
    GestureData data{{GestureLine{kHook, true}}};
    Recognizer({Pattern("Hook", {GestureLine{kHook}})}).Recognize(data);
    EXPECT_EQ(data.lines[0].points, kHook);
    EXPECT_TRUE(data.lines[0].closedLine);
}

TEST(GestureData, LastLineOfAnEmptyDrawingIsAnError) {
    GestureData data;
    EXPECT_THROW(data.LastLine(), std::out_of_range);
    data.lines.push_back(GestureLine{kHook});
    EXPECT_EQ(data.LastLine().points.size(), kHook.size());
}

// ---- With the shipped patterns ----

class ShippedRecognizer : public testing::Test {
  protected:
    // The test framework builds a new fixture for each test, so the patterns are loaded again
    // every time and no test sees another's list.
    PatternList patterns = LoadGesturePatterns(std::string(FF_SOURCE_DIR) + "/content");
};

// Finite input must give a result, even a single point; NaN, infinity or a stroke without points
// must give none. The case at the float limit has finite coordinates, but its width is twice the
// largest float and overflows to infinity, so it checks that the arithmetic after the input check
// copes too.
TEST_F(ShippedRecognizer, BadStrokesGiveNoShapeAndNeverHang) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(),
                    kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<GestureLine> lines;
        bool hasResult;  // false: no result at all, and a logged error
    } cases[] = {
        {"no strokes", {}, true},
        {"a stroke without points", {GestureLine{}}, false},
        {"one point", {GestureLine{{{3, 4}}}}, true},
        {"one point many times", {GestureLine{std::vector<Vec2>(50, Vec2(3, 4))}}, true},
        {"NaN", {GestureLine{{{0, 0}, {kNaN, 1}, {2, 2}}}}, false},
        {"infinity", {GestureLine{{{0, 0}, {kInf, 1}}}}, false},
        {"minus infinity", {GestureLine{{{0, -kInf}, {1, 1}}}}, false},
        {"coordinates at the float limit",
         {GestureLine{{{-std::numeric_limits<float>::max(), 0}, {std::numeric_limits<float>::max(), 1e38f}}}},
         true},
        {"second stroke empty", {GestureLine{kHook}, GestureLine{}}, false},
    };
    for (int threads : {1, 3}) {
        Recognizer recognizer(patterns, threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            LogCapture log;
            auto result = recognizer.Recognize(GestureData{c.lines});
            EXPECT_EQ(result.has_value(), c.hasResult);
            // Exactly one error for each refused drawing: a second message, or one for an accepted
            // drawing, fails as well.
            EXPECT_EQ(log.Count(engine::LogLevel::Error), c.hasResult ? 0u : 1u);
            if (!result) continue;
            float score = result->score.score();
            // A NaN score fails here too, because both comparisons are false for NaN.
            EXPECT_TRUE(score >= 0 && score < 0.75f) << score;
        }
    }
}

TEST_F(ShippedRecognizer, HugeStrokesAreResampledFirst) {
    Rng rng(7);
    // 1.02 turns is 367.2 degrees, so the circle runs 7.2 degrees past its start, as a hand-drawn
    // one might.
    std::vector<Vec2> circle = Arc(10, 1.02f, 100000), scribble;
    for (int i = 0; i < 100000; ++i) scribble.push_back({rng.Range(0, 500), rng.Range(0, 500)});
    Recognizer recognizer(patterns, 3);
    auto round = recognizer.Recognize(Drawing(circle));
    ASSERT_TRUE(round && round->gesture);
    EXPECT_EQ(round->gesture->id, "Circle");
    EXPECT_GE(round->score.score(), 0.75f);
    auto noise = recognizer.Recognize(Drawing(scribble));
    ASSERT_TRUE(noise);
    EXPECT_LT(noise->score.score(), 0.75f);
}

TEST_F(ShippedRecognizer, WorkerThreadsGiveTheSingleThreadResult) {
    ASSERT_GE(patterns.size(), 3u);
    // All three are built from the same list, so their results can be compared gesture by gesture;
    // eight threads also covers a large worker count.
    Recognizer single(patterns, 1), two(patterns, 2), many(patterns, 8);
    Rng rng(2024);
    for (int i = 0; i < 60; ++i) {
        using namespace gesture_test;
        // Cycles through four kinds of stroke. Triangles come at i = 1, 5, 9 and so on, and i % 8
        // == 1 makes every second one point down: 1 and 9 do, 5 does not.
        Path path = i % 4 == 0   ? Circle(RandomCircle(rng))
                    : i % 4 == 1 ? Triangle(RandomTriangle(rng, i % 8 == 1))
                    : i % 4 == 2 ? Zigzag(rng.Int(3, 6), rng.Range(0.3f, 1))
                                 : Scribble(rng);
        GestureData data = Drawing(Draw(path, RandomHand(rng), RandomPlacement(rng, 15), rng));
        auto expected = single.Recognize(data);
        for (const Recognizer* other : {&two, &many}) {
            auto actual = other->Recognize(data);
            ASSERT_TRUE(expected && actual);
            EXPECT_EQ(actual->gesture, expected->gesture) << i;
            // The three distances are compared separately and without tolerance, so differences
            // that cancel out in the total score still show.
            EXPECT_EQ(actual->score.positionDistance, expected->score.positionDistance) << i;
            EXPECT_EQ(actual->score.curvatureDistance, expected->score.curvatureDistance) << i;
            EXPECT_EQ(actual->score.angleDistance, expected->score.angleDistance) << i;
        }
    }
}

TEST_F(ShippedRecognizer, ConcurrentCallsOnOneRecognizerAgree) {
    Recognizer recognizer(patterns, 3);
    std::vector<GestureData> drawings{Drawing(Arc(0, 1, 200)), Drawing(kHook),
                                      Drawing({{0, 0}, {1, 2}, {2, 0}, {0, 0}})};
    std::vector<std::optional<RecognitionResult>> expected;
    // The expected answers are worked out one after another before any caller starts; the threads
    // then only read them.
    for (const auto& d : drawings) expected.push_back(recognizer.Recognize(d));
    // One counter for each caller: a thread writes only its own element, so no lock is needed.
    std::vector<int> mismatches(6, 0);
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and outlives the threads, since they are joined below.
        callers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Callers start at different drawings, so different searches overlap: caller 0
                // goes 0, 1, 2 while caller 1 goes 1, 2, 0.
                size_t k = (t + i) % drawings.size();
                auto r = recognizer.Recognize(drawings[k]);
                if (!r || r->gesture != expected[k]->gesture ||
                    r->score.score() != expected[k]->score.score())
                    ++mismatches[t];
            }
        });
    }
    // The counters may be read only after every caller has been joined.
    for (auto& c : callers) c.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(mismatches[t], 0) << "caller " << t;
}

}  // namespace
}  // namespace game::GestureRecognizer
