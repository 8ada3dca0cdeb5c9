#include "engine/platform/host.h"

#include <gtest/gtest.h>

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
}

TEST(RunTaskTest, RunsOnAThreadOfItsOwnWhereThereAreThreads) {
    ASSERT_TRUE(host::WorkerThreadsAvailable());
    auto job = RunTask([] { return std::this_thread::get_id(); });
    EXPECT_NE(job.get(), std::this_thread::get_id());
}

TEST(RunTaskTest, HandsBackResultsAndExceptions) {
    EXPECT_EQ(RunTask([] { return std::string("done"); }).get(), "done");
    int ran = 0;
    RunTask([&] { ++ran; }).get();
    EXPECT_EQ(ran, 1);
    auto failing = RunTask([]() -> int { throw std::runtime_error("no pattern"); });
    EXPECT_THROW(failing.get(), std::runtime_error);
}

}  // namespace
}  // namespace engine
