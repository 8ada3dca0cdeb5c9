/*
 * Checks that the host functions run a frame loop through to its finish callback and mount a
 * folder before returning, and that tasks hand back their result or exception through a future, on
 * a separate thread as well as in line.
 */
#include "engine/platform/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/task.h"

namespace engine {
namespace {

TEST(NativeHostTest, RunsFramesUntilOneSaysStopThenFinishesWithItsCode) {
    std::vector<std::string> calls;
    int frames = 0;
    // The frame callback returns true to go on: ++frames < 3 gives true, true, false, so the third
    // frame still runs in full before finish supplies the code.
    int code = host::RunFrames(
        [&] {
            calls.push_back("frame");
            return ++frames < 3;
        },
        [&] {
            calls.push_back("finish");
            return 7;
        });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"frame", "frame", "frame", "finish"}));
}

TEST(NativeHostTest, APersistentFolderIsReadyAtOnce) {
    bool ready = false;
    host::MountPersistent("/tmp/anywhere", [&] { ready = true; });
    EXPECT_TRUE(ready);
    EXPECT_FALSE(host::PacesFrames());
    EXPECT_FALSE(host::AudioWaitsForGesture());
    EXPECT_FALSE(host::Vibrate(10));  // SDL's haptics are the way
}

TEST(RunTaskTest, RunsOnAThreadOfItsOwnWhereThereAreThreads) {
    ASSERT_TRUE(host::WorkerThreadsAvailable());
    auto job = RunTask([] { return std::this_thread::get_id(); });
    EXPECT_NE(job.get(), std::this_thread::get_id());
}

// A browser has no threads: the same work runs in line, and its future is ready at once with
// the same result or exception.
TEST(RunTaskTest, HandsBackResultsAndExceptionsOnAThreadAndInLine) {
    auto text = [] { return std::string("done"); };
    EXPECT_EQ(RunTask(text).get(), "done");
    auto inLine = RunTaskInLine(text);
    // A zero wait reports ready only if the work ran before RunTaskInLine returned; a deferred
    // future would say deferred.
    ASSERT_EQ(inLine.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(inLine.get(), "done");

    int ran = 0;
    auto count = [&] { ++ran; };
    // get() waits for the worker's increment, so the plain int needs no atomic.
    RunTask(count).get();
    RunTaskInLine(count).get();
    EXPECT_EQ(ran, 2);

    auto failing = []() -> int { throw std::runtime_error("no pattern"); };
    EXPECT_THROW(RunTask(failing).get(), std::runtime_error);
    // The throw must stay inside the future here and come out at get().
    auto failedInLine = RunTaskInLine(failing);
    EXPECT_THROW(failedInLine.get(), std::runtime_error);
}

}  // namespace
}  // namespace engine
