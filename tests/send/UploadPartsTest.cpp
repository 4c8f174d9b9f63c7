// The pieces of the upload loop that need no port: the progress line and the stop signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "FrameSequence.h"
#include "StopSignals.h"
#include "Upload.h"

namespace {

using stream::Edition;
using stream::FrameSequence;

using namespace std::chrono_literals;

struct ProgressCase {
    Edition edition;
    int k;
    int filled;  // of 40
    std::string text;
};

class ProgressLineTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTest, ShowsTheBarAndTheLoadersProgressText) {
    const ProgressCase& c = GetParam();
    FrameSequence frames;
    frames.Prepare(c.edition, "AB", 1);
    const std::string bar = "[" + std::string(static_cast<std::size_t>(c.filled), '#') +
                            std::string(static_cast<std::size_t>(40 - c.filled), '.') + "] ";
    EXPECT_EQ(sendtool::ProgressLineText(frames, c.k), bar + c.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressLineTest,
                         testing::Values(ProgressCase{Edition::D, 0, 0, "Загружено 0 %"},
                                         ProgressCase{Edition::S, 37, 2, "Загружено 7 %"},
                                         ProgressCase{Edition::C, 257, 20, "Load 51 %"},
                                         ProgressCase{Edition::C, 500, 38, "Load 100 %"},
                                         ProgressCase{Edition::S, 512, 40, "Загружено 100 %"},
                                         ProgressCase{Edition::D, 513, 40, "Загружено 100 %"}));

TEST(StopSignalsTest, SleepEndsAtTheDeadlineWhenNoSignalComes) {
    const sendtool::StopSignals stop;
    EXPECT_TRUE(stop.SleepUntil(std::chrono::steady_clock::now() + 1ms));
    EXPECT_EQ(stop.Caught(), 0);
}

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
