/*
 * Lets a TTimer run in Qt's event loop and counts its OnTimer calls, to see when it fires, when it
 * stays quiet and what it survives.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ExtCtrls.h"

namespace {

TEST(Timer, ADisabledTimerNeverFires) {
    TTimer timer(nullptr, "uploadTimer", false, 5);
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    QTest::qWait(50);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, FiresOnceEnabledAndStopsWhenDisabled) {
    TTimer timer(nullptr, "uploadTimer", false, 5);
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    timer.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 5000));
    timer.SetEnabled(false);
    // Handlers run only while the loop does, so no tick can slip in between disabling and taking
    // this count.
    const int stoppedAt = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, ANewIntervalKeepsARunningTimerRunning) {
    TTimer timer(nullptr, "clockTimer", true, 60 * 60 * 1000);
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    // The first interval is an hour: ticks within five seconds prove that the new one took effect
    // without enabling the timer again.
    timer.SetInterval(5);
    EXPECT_EQ(timer.Interval(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 5000));
}

TEST(Timer, AnErrorInTheHandlerDoesNotStopTheTimer) {
    TTimer timer(nullptr, "clockTimer", true, 5);
    int ticks = 0;
    timer.OnTimer = [&ticks] {
        ++ticks;
        throw std::runtime_error("ignored by the test's error display");
    };
    // The error display would wait for OK; answer every box that shows up.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        // Runs inside the box's own modal loop, which would otherwise block the test.
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    closer.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 10000));
    timer.SetEnabled(false);
}

}  // namespace
