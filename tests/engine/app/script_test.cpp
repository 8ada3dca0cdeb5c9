/*
 * Drives a ScriptRunner with JSON scripts and a clock that the tests set by hand. Load either
 * accepts the text or fails with an error that names the step; Tick then plays the steps due by
 * the given time, sending pointer events to one callback and asking another where a node is. The
 * fixture keeps the runner, the events and the error between calls, so a test passes rising times
 * to Tick and clears the events it has already checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/script.h"

namespace engine {
namespace {

struct Emitted {
    PointerEventKind kind;
    Vec2 pixels;
};

class ScriptTest : public testing::Test {
protected:
    bool Tick(float now) {
        // The lookup knows a single node path; any other path yields nullopt, which is how a test
        // gets a missing node.
        return runner.Tick(
            now, screen, [this](PointerEventKind k, Vec2 p) { out.push_back({k, p}); },
            [](const std::string& path) -> std::optional<Vec2> {
                if (path == "Win_MainWindow/Root/btnStart") return Vec2(375, 300);
                return std::nullopt;
            },
            &error);
    }
    ScriptRunner runner;
    Vec2 screen{750, 1334};
    std::vector<Emitted> out;
    std::string error;
};

TEST_F(ScriptTest, BadScriptsNameTheStep) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{}", "not a JSON array of steps"},
        {"[{\"wait\": -1}]", "step 0: 'wait' needs seconds from 0 to 3600"},
        {"[{\"wait\": 1}, {\"drag\": [[0, 0]], \"seconds\": 1}]", "step 1: 'drag' needs at least two [x, y] points"},
        {"[{\"drag\": [[0, 0], [1, \"a\"]], \"seconds\": 1}]", "step 0: 'drag' point 1 is not [x, y]"},
        {"[{\"drag\": [[0, 0], [1, 1]]}]", "step 0: 'drag' needs \"seconds\" from 0 to 3600"},
        {"[{\"down\": [0.5]}]", "step 0: 'down' needs a point [x, y]"},
        {"[{\"jump\": 1}]", "step 0: unknown step (expected wait, click, down, move, up or drag)"},
        {"[{\"click\": \"\"}]", "step 0: 'click' needs a node path"},
        {"[3]", "step 0: expected an object such as {\"wait\": 1}"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(runner.Load(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(ScriptTest, WaitsThenClicksThenDragsThroughThePointsOverItsTime) {
    ASSERT_TRUE(runner.Load(R"([{"wait": 1}, {"click": "Win_MainWindow/Root/btnStart"},
                                {"drag": [[0, 0.5], [0.5, 0.5], [1, 0.5]], "seconds": 1}])",
                            &error))
        << error;
    // The wait counts from time 0 and not from this first Tick, so it still has half a second to
    // go.
    EXPECT_TRUE(Tick(0.5f));
    EXPECT_TRUE(out.empty());
    // The wait ends here, and the click's Down and Up and the drag's Down all come out of this one
    // Tick.
    EXPECT_TRUE(Tick(1.0f));
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0].kind, PointerEventKind::Down);
    EXPECT_EQ(out[0].pixels, Vec2(375, 300));
    EXPECT_EQ(out[1].kind, PointerEventKind::Up);
    EXPECT_EQ(out[2].kind, PointerEventKind::Down);
    // Script points are fractions of the screen: y is 0.5 * 1334 = 667.
    EXPECT_EQ(out[2].pixels, Vec2(0, 667));
    out.clear();
    EXPECT_TRUE(Tick(1.25f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, PointerEventKind::Drag);
    // The drag runs from 1 to 2 seconds, so 1.25 is a quarter of the way: 0.25 * 750 = 187.5.
    EXPECT_NEAR(out[0].pixels.x, 187.5f, 1e-3);
    out.clear();
    EXPECT_TRUE(Tick(2.0f));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].kind, PointerEventKind::Up);
    EXPECT_EQ(out[1].pixels, Vec2(750, 667));
    EXPECT_TRUE(runner.Finished());
}

TEST_F(ScriptTest, ClickOnAMissingNodeStopsWithTheStep) {
    // Load accepts the unknown path; the node is looked up when the click is played, so the
    // failure comes from Tick.
    ASSERT_TRUE(runner.Load(R"([{"wait": 0.1}, {"click": "Nowhere/btn"}])", &error));
    EXPECT_FALSE(Tick(0.2f));
    EXPECT_EQ(error, "step 1: no interface node at Nowhere/btn");
}

}  // namespace
}  // namespace engine
