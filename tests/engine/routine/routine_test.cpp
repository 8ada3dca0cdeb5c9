/*
 * Drives coroutines frame by frame to check when they resume, in what order, and what ends them.
 * Routines append words to a log, and comparing the whole log shows both what ran and what stayed
 * suspended. Starting a routine runs it at once up to its first wait, so entries can appear before
 * any frame. Waits follow the scheduler's clock, which is the process clock unless another is
 * handed in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace engine {
namespace {

class RoutineTest : public testing::Test {
protected:
    // The clock moves before the tick, so waits are judged against the new frame's time.
    void Frame(float dt) {
        Time::BeginFrame(dt);
        scheduler.Tick();
    }
    RoutineScheduler scheduler;
    std::vector<std::string> log;
};

// The coroutine frame copies its parameters, so the log comes in as a pointer and must outlive the
// routine.
Routine WaitGame(std::vector<std::string>* log, float s) {
    log->push_back("begin");
    co_await WaitForSeconds{s};
    log->push_back("end");
}

Routine WaitReal(std::vector<std::string>* log, float s) {
    co_await WaitForSecondsRealtime{s};
    log->push_back("real");
}

TEST_F(RoutineTest, GameAndRealWaitsFollowTheirOwnClocksUnderTimeScale) {
    Time::SetTimeScale(0.1f);
    scheduler.Start(WaitGame(&log, 0.5f));
    scheduler.Start(WaitReal(&log, 0.5f));
    for (int i = 0; i < 30; ++i) Frame(0.02f);  // 0.6 real s, 0.06 game s
    std::vector<std::string> want = {"begin", "real"};
    EXPECT_EQ(log, want);
    // Each frame adds 0.02 * 0.1 = 0.002 game seconds, so all 280 frames make 0.56, past the 0.5
    // wait.
    for (int i = 0; i < 250; ++i) Frame(0.02f);  // game time passes 0.5
    EXPECT_EQ(log.back(), "end");
}

TEST_F(RoutineTest, AwaitingAHandleResumesAfterItEnds) {
    // State is passed as parameters, which the coroutine frame copies; captures would stay in the
    // lambda object and tie the routine to its lifetime.
    auto waiter = [](std::vector<std::string>* l, RoutineHandle h) -> Routine {
        co_await h;
        l->push_back("after");
    };
    RoutineHandle inner = scheduler.Start(WaitGame(&log, 0.1f));
    scheduler.Start(waiter(&log, inner));
    Frame(0.05f);
    EXPECT_EQ(log.size(), 1u);
    Frame(0.06f);
    // The wait has ended at 0.11 s; one more frame lets the waiter resume even if it is only
    // served a tick later.
    Frame(0.01f);
    std::vector<std::string> want = {"begin", "end", "after"};
    EXPECT_EQ(log, want);
}

TEST_F(RoutineTest, AwaitingARoutineObjectRunsItAsAChild) {
    auto outer = [](std::vector<std::string>* l) -> Routine {
        // The child is never passed to Start: awaiting it is what runs it, and the outer routine
        // goes on only after the child's "end".
        co_await WaitGame(l, 0.1f);
        l->push_back("outer");
    };
    scheduler.Start(outer(&log));
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    std::vector<std::string> want = {"begin", "end", "outer"};
    EXPECT_EQ(log, want);
}

TEST_F(RoutineTest, StopByHandleAndByNameAndStoppingEndedOnesIsHarmless) {
    int hostKey = 0;
    auto token = std::make_shared<int>(0);
    RoutineHandle a = scheduler.Start(WaitGame(&log, 1), &hostKey, token, "a");
    scheduler.Start(WaitGame(&log, 1), &hostKey, token, "b");
    scheduler.Stop(a);
    scheduler.StopByName(&hostKey, "b");
    // Stopping through a handle whose routine has already ended must do nothing.
    scheduler.Stop(a);
    EXPECT_FALSE(a.Running());
    // 1.5 s pass, longer than the 1 s waits, so a missing "end" proves that both were stopped.
    for (int i = 0; i < 30; ++i) Frame(0.05f);
    std::vector<std::string> want = {"begin", "begin"};
    EXPECT_EQ(log, want);
}

TEST_F(RoutineTest, HostDestroyedStopsItsRoutines) {
    int hostKey = 0;
    auto token = std::make_shared<int>(0);
    scheduler.Start(WaitGame(&log, 0.1f), &hostKey, token, "x");
    // This drops the last strong reference, so the scheduler may hold the token only weakly; a
    // shared copy would keep the host alive.
    token.reset();
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsCleanly) {
    auto self = [](RoutineScheduler* s, std::vector<std::string>* l) -> Routine {
        co_await NextFrame{};
        // The routine was started without a host, so its name is looked up under a null host key.
        s->StopByName(nullptr, "self");
        l->push_back("after stop");  // still runs up to the next suspension
        co_await NextFrame{};
        l->push_back("never");
    };
    scheduler.Start(self(&scheduler, &log), "self");
    for (int i = 0; i < 4; ++i) Frame(0.02f);
    std::vector<std::string> want = {"after stop"};
    EXPECT_EQ(log, want);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    std::vector<std::string> errors;
    Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("missing template");
    };
    RoutineHandle h = scheduler.Start(bad(), "startup");
    // The exception is raised inside Tick, which must end the routine and log it without letting
    // it reach the caller.
    Frame(0.02f);
    EXPECT_FALSE(h.Running());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "routine startup stopped: missing template");
}

TEST_F(RoutineTest, NextFrameWaitsForALaterFrameEvenWhenStartedMidFrame) {
    auto once = [](std::vector<std::string>* l) -> Routine {
        co_await NextFrame{};
        l->push_back("next");
    };
    Time::BeginFrame(0.02f);
    scheduler.Start(once(&log));
    // The first tick since the start, yet still the frame in which the routine began waiting, so
    // it must not resume.
    scheduler.Tick();  // same frame's routine pass
    EXPECT_TRUE(log.empty());
    Frame(0.02f);
    EXPECT_EQ(log.size(), 1u);
}

// A routine run by one host for another object stops with that object, child routines too.
TEST_F(RoutineTest, ARoutineForAnOwnerStopsOnceTheOwnersTokenExpires) {
    auto ticks = [](std::vector<std::string>* l, std::string tag) -> Routine {
        for (;;) {
            l->push_back(tag);
            co_await NextFrame{};
        }
    };
    // This one does capture: it reaches ticks by reference, so both lambdas must outlive the
    // routine.
    auto parent = [&](std::vector<std::string>* l) -> Routine { co_await ticks(l, "child"); };
    auto host = std::make_shared<int>(0);
    auto owner = std::make_shared<int>(0);
    scheduler.StartFor(owner, ticks(&log, "own"), host.get(), host);
    scheduler.StartFor(owner, parent(&log), host.get(), host);
    Frame(0.02f);
    // The first pair is written by the two starts themselves, the second by the one frame.
    EXPECT_EQ(log, (std::vector<std::string>{"own", "child", "own", "child"}));
    owner.reset();
    log.clear();
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    EXPECT_TRUE(log.empty());
    // The parent is suspended inside its child here, and both must be gone.
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_FALSE(scheduler.StartFor(owner, ticks(&log, "late"), host.get(), host).Running())
        << "an owner already gone starts nothing";
    EXPECT_TRUE(log.empty());
}

TEST(RoutineClockTest, AHandedClockTimesTheWaitsAndTheProcessClockDoesNot) {
    Clock own;
    RoutineScheduler scheduler(own);
    std::vector<std::string> log;
    scheduler.Start(WaitGame(&log, 0.5f));
    scheduler.Start(WaitReal(&log, 0.5f));
    for (int i = 0; i < 60; ++i) {
        Time::BeginFrame(0.02f);  // the process clock runs 1.2 s; the scheduler must not see it
        scheduler.Tick();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    own.SetTimeScale(0.5f);
    for (int i = 0; i < 26; ++i) {
        own.BeginFrame(0.02f);  // 0.52 real s, 0.26 game s
        scheduler.Tick();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "real"}));
    // 25 more frames add 0.25 game seconds to 0.26, and 0.51 passes the 0.5 wait.
    for (int i = 0; i < 25; ++i) {
        own.BeginFrame(0.02f);
        scheduler.Tick();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "real", "end"}));
}

}  // namespace
}  // namespace engine
