/*
 * Checks the per-phase frame times and that measuring them does not change the game. A small scene
 * with a falling ball writes its position to a trace file every frame, and a FrameTimes sink can
 * be attached to the frame that runs it. The tests cover filling, overwriting and removing the
 * sink, comparing traces with and without it, and counting nested trace writes once. The clock,
 * the trace and the current scene are global, so tests that run twice reset or clean up in
 * between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/application.h"
#include "engine/app/frame_timing.h"
#include "engine/app/standard_frame.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Writes where the falling ball is every frame, so the trace shows the game's own output.
struct BallTracer : Component {
    void Update() override { Trace::Write("ball", {{"y", ball->position().y}}); }
    // Not owned, and it must be set before the first Update, which reads it unchecked.
    Transform* ball = nullptr;
};

// Sets up the ball, the tracer and an open trace file named after the test. The objects go into
// the current scene and the destructor does not take them out again; it only closes and deletes
// the file.
struct TracedScene {
    explicit TracedScene(const std::string& traceName)
        : trace(std::filesystem::temp_directory_path() / ("ff_frame_timing_" + traceName + ".jsonl")) {
        Time::SetDeterministic(true);
        EXPECT_TRUE(Trace::Open(trace.string()));
        GameObject* ball = Scene::Current().CreateObject("Ball");
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
        Scene::Current().CreateObject("Tracer")->AddComponent<BallTracer>()->ball = &ball->transform();
        frame.EnableDrawing(false);
    }
    ~TracedScene() {
        // Closed before the file is removed, since some platforms refuse to delete an open file.
        Trace::Close();
        std::filesystem::remove(trace);
    }
    // Closes the trace so that everything is on disk before it is read. Frames run after this call
    // are no longer recorded in the file.
    std::string Written() {
        Trace::Close();
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path trace;
    // Drawing is switched off in the constructor, so the frame runs without a window.
    StandardFrame frame{Scene::Current()};
};

TEST(FrameTimingTest, ATimedFrameFillsEveryPhase) {
    TracedScene scene("filled");
    FrameTimes times;
    scene.frame.SetTiming(&times);
    scene.frame.RunFrame(0.02f);  // one physics step, one update, one draw, one trace line
    for (FramePhase phase : {FramePhase::Physics, FramePhase::GameLogic, FramePhase::Draw, FramePhase::Trace})
        EXPECT_GT(times[phase], 0.0) << "phase " << static_cast<int>(phase);
    EXPECT_DOUBLE_EQ(times.Total(), times.seconds[0] + times.seconds[1] + times.seconds[2] + times.seconds[3]);

    // A frame without a physics step has none to count: the sink is overwritten, not added to.
    scene.frame.RunFrame(0.001f);
    // 0.001 s is far short of a 0.02 s step, so no step falls due and the phase must read exactly
    // zero.
    EXPECT_EQ(times[FramePhase::Physics], 0.0);
    EXPECT_GT(times[FramePhase::Trace], 0.0);
}

TEST(FrameTimingTest, NothingIsTimedOnceTheSinkIsRemoved) {
    TracedScene scene("off");
    FrameTimes times;
    scene.frame.SetTiming(&times);
    scene.frame.RunFrame(0.02f);
    scene.frame.SetTiming(nullptr);
    // A copy taken once the sink is detached; the frames after it must leave the original
    // untouched, to the last bit.
    const FrameTimes before = times;
    for (int i = 0; i < 3; ++i) scene.frame.RunFrame(0.02f);
    Trace::Write("outside", {});  // nor does the trace keep adding to the last frame's sink
    EXPECT_EQ(times.seconds, before.seconds);
}

TEST(FrameTimingTest, TimingLeavesTheTraceByteForByteTheSame) {
    std::string untimed, timed;
    {
        TracedScene scene("untimed");
        for (int i = 0; i < 30; ++i) scene.frame.RunFrame(1.0f / 60);
        untimed = scene.Written();
    }
    // The second run must start from the same state as the first. The block above has ended by
    // now, so the first frame and its trace are gone before the scene they used is reset.
    Singletons::ResetAll();
    Time::Reset();
    {
        TracedScene scene("timed");
        FrameTimes times;
        scene.frame.SetTiming(&times);
        for (int i = 0; i < 30; ++i) scene.frame.RunFrame(1.0f / 60);
        timed = scene.Written();
    }
    // Without this, two empty traces would count as equal and the test would prove nothing.
    EXPECT_NE(untimed.find("\"ball\""), std::string::npos);
    EXPECT_EQ(timed, untimed);
}

TEST(FrameTimingTest, ATraceSectionCountsTheWritesInsideItOnce) {
    TracedScene scene("section");
    double traced = 0;
    Trace::SetTimeSink(&traced);
    {
        // While the section is open, writes inside it add nothing themselves; the section adds its
        // whole time when it ends at the closing brace. Otherwise the inner write would be counted
        // twice.
        Trace::Section building;
        Trace::Write("inside", {{"n", 1}});
        EXPECT_EQ(traced, 0.0) << "the write inside a section is the section's time";
    }
    const double afterSection = traced;
    EXPECT_GT(afterSection, 0.0);
    Trace::Write("after", {});
    EXPECT_GT(traced, afterSection) << "the section gave the sink back";
    // The sink is global and points at a local variable, so it must be taken off before the test
    // returns.
    Trace::SetTimeSink(nullptr);
}

TEST(FrameTimingTest, TheApplicationCountsItsProbeAsTrace) {
    struct Case {
        bool probe;
        bool traceTimed;
    };
    // An empty scene writes no line of its own: all the trace time there is is the probe's.
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.probe ? "with a probe" : "without a probe");
        std::filesystem::path trace = std::filesystem::temp_directory_path() / "ff_frame_timing_probe.jsonl";
        Options o;
        o.headless = true;
        o.fixedFrameTime = 0.1f;
        // The probe interval equals the frame time, so the single frame below is long enough to
        // set it off.
        if (c.probe) o.probeSeconds = 0.1f;
        o.traceFile = trace.string();
        {
            Application app(o);
            ASSERT_TRUE(app.Start());
            app.onProbe = [] { Trace::Write("probe", {{"n", 1}}); };
            FrameTimes times;
            app.SetFrameTiming(&times);
            app.Frame();
            // Compares two truth values: trace time must be there with a probe and be zero without
            // one.
            EXPECT_EQ(times[FramePhase::Trace] > 0, c.traceTimed);
            EXPECT_GT(times[FramePhase::Draw], 0.0);
            EXPECT_GT(times[FramePhase::Physics], 0.0);
        }
        // Both cases use the same file name, so the file is removed only after the application in
        // the block has gone and before the next case opens it.
        std::filesystem::remove(trace);
        Time::Reset();
    }
}

}  // namespace
}  // namespace engine
