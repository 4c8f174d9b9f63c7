// Work on a thread of its own while the window's event loop goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "Classes.h"
#include "WorkThread.h"

namespace {

using namespace std::chrono_literals;

// Long enough for any busy machine; the work gives up waiting then, so a fault fails the test
// rather than hanging it.
constexpr auto kGiveUp = 20s;

// Waits on the work's thread until the condition holds; false when it never did.
template <typename Condition>
bool WaitOnWorkThread(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(WorkThread, TimersFireWhileTheWorkRuns) {
    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    bool sawTicks = false;
    RunOnWorkThread([&] { sawTicks = WaitOnWorkThread([&] { return ticks >= 3; }); });
    EXPECT_TRUE(sawTicks);
}

TEST(WorkThread, ItsResultIsThereWhenItReturns) {
    std::string text;
    RunOnWorkThread([&] { text = std::string(1 << 20, 'x'); });
    EXPECT_EQ(text.size(), 1u << 20);
}

TEST(WorkThread, WhatTheWorkRaisesComesOutAsItself) {
    try {
        RunOnWorkThread([] { throw EFOpenError("Cannot open file /tmp/x.txt."); });
        FAIL() << "nothing raised";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file /tmp/x.txt.");
    }
    EXPECT_THROW(RunOnWorkThread([] { throw std::runtime_error("other"); }), std::runtime_error);
}

// The program may quit while the work runs (a signal closes the window): the call still returns
// only once the work is over, so that what the work uses stays there.
TEST(WorkThread, AQuitMeanwhileStillWaitsForTheWork) {
    std::atomic<bool> quitting{false};
    bool workDone = false;
    bool doneWhenReturned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QCoreApplication::exit(0);
            quitting = true;
        });
        RunOnWorkThread([&] {
            WaitOnWorkThread([&] { return quitting.load(); });
            std::this_thread::sleep_for(50ms);
            workDone = true;
        });
        doneWhenReturned = workDone;
    });
    QCoreApplication::exec();
    EXPECT_TRUE(quitting);
    EXPECT_TRUE(doneWhenReturned);
}

}  // namespace
