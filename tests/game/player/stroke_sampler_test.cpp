// The pointer's samples on their fixed clock: a long frame is split into the samples a 60-frame
// game would have seen, short frames wait for the next one, and a move after a rest counts only
// the frame it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/stroke_sampler.h"

namespace game {
namespace {

using engine::Vec2;

// A straight drag from (100, 500) to (475, 500) in 0.3 s, reported once a frame at the
// frame's end, as a phone or the script reports it.
std::vector<Vec2> Samples(float dt) {
    StrokeSampler sampler;
    Vec2 from{100, 500}, to{475, 500};
    float start = 2.0f;  // real time of the touch-down
    sampler.Begin(from, start, dt);
    std::vector<Vec2> out;
    int frames = static_cast<int>(0.3f / dt + 0.5f);
    for (int i = 1; i <= frames; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(frames);
        for (Vec2 s : sampler.Move(from + (to - from) * f, start + static_cast<float>(i) * dt, dt)) out.push_back(s);
    }
    return out;
}

TEST(StrokeSamplerTest, ADragGivesTheSixtyFrameSamplesAtAnyFrameRate) {
    std::vector<Vec2> sixty = Samples(0.0166667f);
    ASSERT_EQ(sixty.size(), 18u);
    for (size_t i = 0; i < sixty.size(); ++i) EXPECT_NEAR(sixty[i].x, 100 + 375 * (i + 1) / 18.0f, 0.01f) << i;
    struct Case {
        const char* name;
        float dt;
    };
    for (Case c : {Case{"30 a second", 1.0f / 30.0f}, Case{"20 a second", 0.05f}, Case{"120 a second", 0.00833333f},
                   Case{"240 a second", 1.0f / 240.0f}}) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> got = Samples(c.dt);
        ASSERT_EQ(got.size(), sixty.size());
        for (size_t i = 0; i < sixty.size(); ++i) {
            EXPECT_NEAR(got[i].x, sixty[i].x, 0.01f) << i;
            EXPECT_NEAR(got[i].y, 500, 0.01f) << i;
        }
    }
}

TEST(StrokeSamplerTest, AMoveHeldBackInAShortFrameIsTheLastSampleAtTheLift) {
    StrokeSampler sampler;
    sampler.Begin({0, 0}, 1.0f, 1 / 120.0f);
    EXPECT_TRUE(sampler.Move({10, 0}, 1.0f + 1 / 120.0f, 1 / 120.0f).empty());
    EXPECT_EQ(sampler.Move({20, 0}, 1.0f + 2 / 120.0f, 1 / 120.0f), (std::vector<Vec2>{{20, 0}}));
    EXPECT_TRUE(sampler.Move({30, 0}, 1.0f + 3 / 120.0f, 1 / 120.0f).empty());
    EXPECT_EQ(sampler.End(), Vec2(30, 0));
    EXPECT_FALSE(sampler.End()) << "taken once";
}

TEST(StrokeSamplerTest, FramesOfUnevenLengthCarryTheirRemainder) {
    // At 40 frames a second a frame is one and a half intervals: one sample, then two.
    StrokeSampler sampler;
    sampler.Begin({0, 0}, 1.0f, 0.025f);
    std::vector<size_t> counts;
    for (int i = 1; i <= 4; ++i) counts.push_back(sampler.Move({30.0f * i, 0}, 1.0f + 0.025f * i, 0.025f).size());
    // The touch-down is dated one interval back, the start of its frame.
    EXPECT_EQ(counts, (std::vector<size_t>{2, 2, 1, 2}));
}

TEST(StrokeSamplerTest, SeveralEventsInOneFrameEachCount) {
    StrokeSampler sampler;
    sampler.Begin({10, 10}, 1.0f, 1 / 60.0f);
    // Two more events in the frame of the touch-down, then two in the next frame.
    EXPECT_EQ(sampler.Move({20, 10}, 1.0f, 1 / 60.0f), (std::vector<Vec2>{{20, 10}}));
    EXPECT_EQ(sampler.Move({30, 10}, 1.0f, 1 / 60.0f), (std::vector<Vec2>{{30, 10}}));
    EXPECT_EQ(sampler.Move({40, 10}, 1.0f + 1 / 60.0f, 1 / 60.0f), (std::vector<Vec2>{{40, 10}}));
    EXPECT_EQ(sampler.Move({45, 10}, 1.0f + 1 / 60.0f, 1 / 60.0f), (std::vector<Vec2>{{45, 10}}));
}

TEST(StrokeSamplerTest, AMoveAfterARestCountsOnlyItsOwnFrame) {
    struct Case {
        float dt;
        std::vector<Vec2> expected;
    };
    for (const Case& c : {Case{1 / 60.0f, {{100, 0}}}, Case{1 / 30.0f, {{50, 0}, {100, 0}}}}) {
        SCOPED_TRACE(c.dt);
        StrokeSampler sampler;
        sampler.Begin({0, 0}, 1.0f, c.dt);
        // The finger rested for two seconds, then moved within one frame.
        EXPECT_EQ(sampler.Move({100, 0}, 3.0f, c.dt), c.expected);
        // The clock starts again from there.
        EXPECT_EQ(sampler.Move({100, 30}, 3.0f + c.dt, c.dt).size(), c.expected.size());
    }
}

TEST(StrokeSamplerTest, AMoveWithNoTouchDownOrAfterTheLiftIsItsOwnStart) {
    StrokeSampler sampler;
    EXPECT_EQ(sampler.Move({300, 40}, 5.0f, 1 / 30.0f), (std::vector<Vec2>{{300, 40}}));
    EXPECT_FALSE(sampler.End()) << "nothing held back";
    // After the lift, the next move does not interpolate from where the finger went up.
    EXPECT_EQ(sampler.Move({10, 40}, 6.0f, 1 / 30.0f), (std::vector<Vec2>{{10, 40}}));
    EXPECT_EQ(sampler.Move({20, 40}, 6.0f + 1 / 30.0f, 1 / 30.0f), (std::vector<Vec2>{{15, 40}, {20, 40}}));
}

}  // namespace
}  // namespace game
