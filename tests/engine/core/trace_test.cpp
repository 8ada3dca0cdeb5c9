#include "engine/core/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// "-" sends the trace to standard output, where a browser's console (or a pipe) reads it.
TEST(TraceTest, DashWritesLinesToStandardOutput) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Trace::Open("-"));
    Trace::Write("probe", {{"level", 3}});
    Log::Info("mirrored");
    Trace::Close();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\"ev\":\"probe\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"level\":3"), std::string::npos) << out;
    EXPECT_NE(out.find("\"text\":\"mirrored\""), std::string::npos) << out;
    EXPECT_FALSE(Trace::Enabled());
    // Closing the trace leaves standard output open.
    testing::internal::CaptureStdout();
    std::fputs("still open\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still open\n");
}

}  // namespace
}  // namespace engine
