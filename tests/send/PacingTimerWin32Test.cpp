// The frames' clock on Windows, of both kinds: the high-resolution timer where the system has
// one, and the ordinary timer with the system timer at 1 ms.
#include "PacingTimerWin32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using sendtool::PacingTimer;

class Event {
public:
    Event() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { ::CloseHandle(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

class PacingTimerTest : public testing::TestWithParam<PacingTimer::Kind> {};

TEST_P(PacingTimerTest, WaitEndsWhenTheTimeHasPassed) {
    const PacingTimer timer(GetParam());
    const Event wake;
    for (const auto left : {1ms, 3ms, 30ms}) {
        EXPECT_TRUE(timer.Wait(left, wake.Get()));
    }
    EXPECT_TRUE(timer.Wait(0ms, wake.Get()));
}

TEST_P(PacingTimerTest, WakeEndsTheWaitAtOnce) {
    const PacingTimer timer(GetParam());
    const Event wake;
    // Set before the wait, and during it from another thread.
    ::SetEvent(wake.Get());
    EXPECT_FALSE(timer.Wait(1h, wake.Get()));
    ::ResetEvent(wake.Get());
    std::thread waker([&] { ::SetEvent(wake.Get()); });
    EXPECT_FALSE(timer.Wait(1h, wake.Get()));
    waker.join();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PacingTimerTest,
                         testing::Values(PacingTimer::Kind::Best, PacingTimer::Kind::Ordinary),
                         [](const testing::TestParamInfo<PacingTimer::Kind>& row) {
                             return row.param == PacingTimer::Kind::Best ? "Best" : "Ordinary";
                         });

// Windows 10 1803 and later have it; so has Wine 8, which takes the flag.
TEST(PacingTimerTest, SystemHasTheHighResolutionTimer) {
    EXPECT_TRUE(PacingTimer(PacingTimer::Kind::Best).HighResolution());
    EXPECT_FALSE(PacingTimer(PacingTimer::Kind::Ordinary).HighResolution());
}

}  // namespace
