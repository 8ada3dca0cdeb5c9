#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/time.h"

namespace engine {
namespace {

// A deterministic run's dates follow its simulated real time, from a fixed start; any other
// run reads the machine's calendar.
TEST(TimeTest, ADeterministicRunReadsASimulatedCalendar) {
    Time::SetDeterministic(true);
    EXPECT_EQ(Time::calendarNow(), Time::kSimulatedEpoch);
    for (int i = 0; i < 5; ++i) Time::BeginFrame(0.5f);
    EXPECT_EQ(Time::calendarNow(), Time::kSimulatedEpoch + 2);
    Time::SetDeterministic(false);
    const std::time_t before = std::time(nullptr);
    EXPECT_GE(Time::calendarNow(), before);
    Time::SetDeterministic(true);
    Time::Reset();
    EXPECT_FALSE(Time::deterministic());
}

}  // namespace
}  // namespace engine
