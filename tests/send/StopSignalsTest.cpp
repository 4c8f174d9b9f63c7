// The wait between two frames, on any system.
#include <gtest/gtest.h>

#include <chrono>

#include "StopSignals.h"

namespace {

using namespace std::chrono_literals;

// Sleeps to deadlines from 0 to 30 ms ahead on one object and checks that each sleep reports true
// and returns no earlier than its deadline.
TEST(StopSignalsTest, SleepEndsAtTheDeadlineAndNotBeforeWhenNoStopComes) {
    const sendtool::StopSignals stop;
    for (const auto wait : {0ms, 1ms, 3ms, 30ms}) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        EXPECT_TRUE(stop.SleepUntil(deadline));
        EXPECT_GE(std::chrono::steady_clock::now(), deadline);
    }
    EXPECT_EQ(stop.Caught(), 0);
}

}  // namespace
