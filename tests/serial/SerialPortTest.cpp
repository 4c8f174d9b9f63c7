// The serial component on pseudo-terminals: the port is the pseudo-terminal, its other side the
// sign. These run in both builds: on Linux directly, in the Windows build under Wine.
#include "ErrorOf.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "PtyPort.h"
#include "SignGoneAway.h"

using namespace std::chrono_literals;

namespace {

// The writer keeps at least 20 ms of silence plus the frame's line time between frames; half
// of that short pause is still a clear cut between two arrivals.
constexpr auto kSilence = 5ms;

// What writing to a pseudo-terminal whose other side closed answers.
#ifdef _WIN32
constexpr const char* kHungUp = "(Error 21, Not ready.)";  // Wine's answer
#else
constexpr const char* kHungUp = "(Error 5, Input/output error)";
#endif

class SerialPortTest : public testing::Test {
protected:
    PtyPort pty;
};

}  // namespace

TEST_F(SerialPortTest, OpenAppliesTheLineSettings) {
    // Start from settings that differ from the wanted ones wherever the component decides and
    // a pseudo-terminal lets them (it keeps 8 data bits).
    pty.SetOtherSettings();
    ASSERT_EQ(pty.Settings(), kOtherSettings);

    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    EXPECT_TRUE(comm.Active());

    EXPECT_EQ(pty.Settings(), kComponentSettings);
}

TEST_F(SerialPortTest, DestructorClosesAndDeliversTheLastFrame) {
    pty.StartReading();
    {
        SerialPort comm;
        comm.SetPortNum(pty.PortNum());
        comm.Open();
        comm.WriteText("bye");
    }
    EXPECT_EQ(Joined(pty.WaitForBytes(3)), "bye");
}

TEST_F(SerialPortTest, FramesQueuedTogetherArriveWholeAndApart) {
    // Lengths of 40 to 96 bytes: each frame is a clear burst even on a busy machine.
    const std::vector<std::string> frames = {
        std::string(40, 'a'), "The quick brown fox jumps over the lazy dog, 0123456789!",
        std::string(96, '\xC0'), std::string(64, '\0') + "end",
        "\r\n\x11\x13" + std::string(60, 'z')};
    std::string all;
    for (const std::string& frame : frames) {
        all += frame;
    }

    pty.StartReading();
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    for (const std::string& frame : frames) {
        comm.WriteText(frame);
    }
    const std::vector<Arrival> arrivals = pty.WaitForBytes(all.size());
    comm.Close();

    EXPECT_EQ(Joined(arrivals), all);
    EXPECT_EQ(BytesOf(Bursts(arrivals, kSilence)), frames);
}

TEST_F(SerialPortTest, CloseRightAfterTheLastWriteDeliversIt) {
    pty.StartReading();
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    // The end of an upload: one-byte frames, the last one handed over just before Close.
    for (const char* frame : {"0", "0", "2", "A", "B"}) {
        comm.WriteText(frame);
    }
    comm.Close();
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(Joined(pty.WaitForBytes(5)), "002AB");
}

TEST_F(SerialPortTest, SignGoingAwayMidStreamIsReportedOnceAndNeverFloods) {
    pty.StartReading();
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    LoseTheSign(comm, pty);
    const std::string failed = "Device failed: " + pty.DevicePath() + " " + kHungUp;
    // Every later write reports it at once: none waits for room in the queue.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ErrorOf([&] { comm.WriteText(std::string(1000, 'x')); }), failed);
    }
    EXPECT_TRUE(comm.Active());
    EXPECT_NO_THROW(comm.Close());
    EXPECT_FALSE(comm.Active());
    comm.WaitClosed();
    EXPECT_EQ(comm.Failure()->Message(), failed);
}

TEST_F(SerialPortTest, QueueThatStaysFullIsReported) {
    // Nobody reads the sign's side. Frames of 2048 bytes each fill the whole queue, and each
    // keeps the line busy for two seconds.
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    std::string error = "(no error)";
    for (int i = 0; i < 8 && error == "(no error)"; ++i) {
        error = ErrorOf([&] { comm.WriteText(std::string(2048, static_cast<char>('a' + i))); });
    }
    EXPECT_EQ(error, "Output buffer is full. Please check comm status.");
    EXPECT_TRUE(comm.Active());
    comm.Close();
    EXPECT_FALSE(comm.Active());
}

TEST_F(SerialPortTest, WriteOnAClosedPortIsAnError) {
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("A"); }), "Port is not open.");
    comm.Open();
    comm.Close();
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("A"); }), "Port is not open.");
}
