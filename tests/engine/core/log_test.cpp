#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// A worker's lines are held until the thread that owns the result writes them, so they land
// where that thread decides; the other threads keep logging as usual meanwhile.
TEST(LogTest, AHoldKeepsItsThreadsLinesUntilTheyAreWritten) {
    std::vector<std::string> seen;
    int sink = Log::AddSink([&seen](LogLevel level, std::string_view text) {
        seen.push_back(std::string(LogLevelName(level)) + " " + std::string(text));
    });
    Log::SetStderr(false);
    std::vector<LogLine> held;
    std::thread worker([&held] {
        LogHold hold;
        Log::Error("worker: first");
        {
            LogHold inner;
            Log::Info("worker: inner");  // not taken: on to the outer hold when it goes
        }
        Log::Warning("worker: second");
        held = hold.Take();
    });
    worker.join();
    Log::Info("main");
    EXPECT_EQ(seen, std::vector<std::string>{"info main"});
    Log::Write(held);
    Log::Info("after the hold");
    EXPECT_EQ(seen, (std::vector<std::string>{"info main", "error worker: first", "info worker: inner",
                                              "warning worker: second", "info after the hold"}));
    Log::RemoveSink(sink);
}

}  // namespace
}  // namespace engine
