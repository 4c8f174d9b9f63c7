// The stop signals and the wait between two frames on POSIX systems.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StopSignals.h"

namespace {

using namespace std::chrono_literals;

// The signal may reach any thread, and may come before the sleep starts or during it: either
// way the sleep ends at once rather than at its deadline, an hour away.
TEST(StopSignalsTest, SignalFromAnotherThreadEndsTheSleep) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const sendtool::StopSignals stop;
        std::thread sender([signal] { ::kill(::getpid(), signal); });
        EXPECT_FALSE(stop.SleepUntil(std::chrono::steady_clock::now() + 1h));
        sender.join();
        EXPECT_EQ(stop.Caught(), signal);
        // Later sleeps end at once as well.
        EXPECT_FALSE(stop.SleepUntil(std::chrono::steady_clock::now() + 1h));
    }
}

}  // namespace
