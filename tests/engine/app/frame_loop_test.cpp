/*
 * Checks the order of work inside a frame, how many fixed steps a frame runs, and how command-line
 * flags are parsed. For the order, a component and a set of hooks all append their names to one
 * shared list, which is then compared with the expected sequence. The step tests count physics
 * calls under different time scales and frame lengths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/options.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Shared by the component and the hook lambdas, so a test that uses it must clear it first.
std::vector<std::string> order;

struct Recorder : Component {
    void FixedUpdate() override { order.push_back("FixedUpdate"); }
    void Update() override {
        order.push_back("Update");
        // The flag keeps it to a single coroutine; without it each Update would start another and
        // "routine" would show up several times a frame.
        if (!started) StartCoroutine(Co());
        started = true;
    }
    void LateUpdate() override { order.push_back("LateUpdate"); }
    Routine Co() {
        for (;;) {
            // Waits before it writes, so the first "routine" entry belongs to a frame after the
            // one that started it.
            co_await NextFrame{};
            order.push_back("routine");
        }
    }
    bool started = false;
};

TEST(FrameLoopTest, OneFrameRunsTheModulesInTheWrittenOrder) {
    order.clear();
    Scene scene;
    GameObject* go = scene.CreateObject("r");
    go->AddComponent<Recorder>();
    FrameHooks hooks;
    hooks.animateFixed = [] { order.push_back("animate"); };
    hooks.stepPhysics = [] { order.push_back("physics"); };
    hooks.pollInput = [] { order.push_back("input"); };
    hooks.updateTweens = [] { order.push_back("tweens"); };
    hooks.render = [](float) { order.push_back("render"); };
    FrameLoop loop(scene, hooks);
    loop.RunFrame(0.02f);  // Start happens here; FixedUpdate waits for a started component
    // Drops the first frame's entries, so the list below describes the second frame alone.
    order.clear();
    loop.RunFrame(0.02f);
    // A frame of 0.02 s holds one fixed step, so each name appears once. The coroutine resumes
    // after Update but before the tweens and LateUpdate.
    std::vector<std::string> want = {"FixedUpdate", "animate", "physics", "input", "Update",
                                     "routine", "tweens", "LateUpdate", "render"};
    EXPECT_EQ(order, want);
}

TEST(FrameLoopTest, FixedStepsFollowGameTimeAndTheFrameCap) {
    Scene scene;
    int steps = 0;
    FrameHooks hooks;
    hooks.stepPhysics = [&] { ++steps; };
    FrameLoop loop(scene, hooks);
    for (int i = 0; i < 50; ++i) loop.RunFrame(0.02f);
    EXPECT_EQ(steps, 50);
    // Each frame now adds 0.002 s of game time, so 100 frames make 0.2 s, or 10 steps of 0.02 s.
    // Rounding in the sum can shift that by one.
    Time::SetTimeScale(0.1f);
    steps = 0;
    for (int i = 0; i < 100; ++i) loop.RunFrame(0.02f);
    EXPECT_NEAR(steps, 10, 1) << "a tenth of the time scale, a tenth of the steps";
    // The time scale is global, so it is put back for the check below and for later tests.
    Time::SetTimeScale(1);
    steps = 0;
    loop.RunFrame(5.0f);  // a long stall is capped at 1/3 s of game time
    // A third of a second holds 16.67 steps of 0.02 s, and only whole steps run.
    EXPECT_EQ(steps, 16);
}

// An empty error means the flags were accepted; otherwise the error holds the full text for the
// user.
TEST(OptionsTest, FlagsParseAndBadOnesExplainThemselves) {
    auto ok = ParseOptions({"--headless", "--dt", "0.02", "--seconds", "2", "--trace", "t.jsonl", "--size", "750x1334",
                            "--screenshot", "0.9:a.png", "--seed", "7", "--autoplay"});
    EXPECT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_TRUE(ok.options.autoplay);
    EXPECT_FALSE(ParseOptions({"--headless"}).options.autoplay);
    EXPECT_FLOAT_EQ(*ok.options.fixedFrameTime, 0.02f);
    EXPECT_EQ(ok.options.width, 750);
    EXPECT_EQ(ok.options.screenshots.at(0).file, "a.png");
    EXPECT_EQ(*ok.options.seed, 7u);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // "nan" has its own row because NaN compares false with everything, so a test like x <= 0 || x
    // > 1 would let it through.
    const Case bad[] = {
        {{"--dt", "abc"}, "--dt needs seconds in (0, 1], got 'abc'"},
        {{"--dt", "nan"}, "--dt needs seconds in (0, 1], got 'nan'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--size", "10x"}, "--size needs WxH (16-8192), got '10x'"},
        {{"--ads", "always"}, "--ads needs instant, simulated or none, got 'always'"},
        {{"--bogus"}, "unknown flag '--bogus' (see --help)"},
        {{"--screenshot", "x:f.png"}, "--screenshot needs T:FILE, got 'x:f.png'"},
    };
    for (const auto& c : bad) EXPECT_EQ(ParseOptions(c.args).error, c.error);
}

}  // namespace
}  // namespace engine
