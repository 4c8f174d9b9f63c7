// The serial component on pseudo-terminals: the slave side is the port, the master side the
// sign.
#include "ErrorOf.h"
#include "VaComm.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Pty.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A port number that no real device of this machine is reached by: its device comes from
// QUILLON_COM7 in every test.
constexpr int kPort = 7;
// The writer keeps at least 20 ms of silence plus the frame's line time between frames; half
// of that short pause is still a clear cut between two arrivals.
constexpr auto kSilence = 5ms;

bool Exclusive(int fd) {
    int exclusive = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    return exclusive != 0;
}

bool CanLock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    ::flock(fd, LOCK_UN);
    return true;
}

class VaCommTest : public testing::Test {
protected:
    Pty pty;
    PortOverride port{kPort, pty.SlavePath()};

    std::string BusyMessage() const {
        return "Can't open specified device " + pty.SlavePath() +
               " (Error 16, Device or resource busy)";
    }
};

}  // namespace

TEST_F(VaCommTest, OpenAppliesTheLineSettings) {
    // Start from settings that differ from the wanted ones in every field.
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.SlaveFd(), &before), 0);
    before.c_cflag =
        (before.c_cflag & ~(CSIZE | CLOCAL)) | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    before.c_iflag |= IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP | IGNPAR | ICRNL;
    before.c_oflag |= OPOST;
    before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    before.c_cc[VMIN] = 1;
    before.c_cc[VTIME] = 5;
    cfsetispeed(&before, B115200);
    cfsetospeed(&before, B115200);
    ASSERT_EQ(::tcsetattr(pty.SlaveFd(), TCSANOW, &before), 0);

    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.Open();
    EXPECT_TRUE(comm.Active());

    termios t{};
    ASSERT_EQ(::tcgetattr(pty.SlaveFd(), &t), 0);
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);
    EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | ISTRIP | IGNPAR), 0u);
    EXPECT_EQ(t.c_iflag & (BRKINT | INLCR | IGNCR | ICRNL), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST_F(VaCommTest, SecondOpenOfTheSameDeviceIsRefusedAsBusy) {
    pty.StartReading();
    TVaComm first;
    first.SetPortNum(kPort);
    first.Open();

    TVaComm second;
    second.SetPortNum(kPort);
    EXPECT_EQ(ErrorOf([&] { second.Open(); }), BusyMessage());
    EXPECT_FALSE(second.Active());

    // The refused opener left the owner's port as it was.
    EXPECT_TRUE(Exclusive(pty.SlaveFd()));
    first.WriteText("owner");
    first.Close();
    first.WaitClosed();  // the device is closed on the writer thread
    EXPECT_EQ(Joined(pty.WaitForBytes(5)), "owner");

    second.Open();
    EXPECT_TRUE(second.Active());
}

TEST_F(VaCommTest, LockHeldByAnotherProgramIsReportedAsBusy) {
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    TVaComm comm;
    comm.SetPortNum(kPort);
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), BusyMessage());
    EXPECT_FALSE(comm.Active());
    // The refused opener did not take exclusive mode from under the lock's owner.
    EXPECT_FALSE(Exclusive(pty.SlaveFd()));

    ::close(other);
    comm.Open();
    EXPECT_TRUE(comm.Active());
}

TEST_F(VaCommTest, CloseLeavesNeitherLockNorExclusiveMode) {
    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.Open();
    EXPECT_TRUE(Exclusive(pty.SlaveFd()));
    EXPECT_FALSE(CanLock(pty.SlaveFd()));

    comm.Close();
    EXPECT_FALSE(comm.Active());
    comm.WaitClosed();  // the device is closed on the writer thread
    EXPECT_FALSE(Exclusive(pty.SlaveFd()));
    EXPECT_TRUE(CanLock(pty.SlaveFd()));

    comm.Close();  // closing a closed port does nothing
    EXPECT_FALSE(comm.Active());
}

TEST_F(VaCommTest, DestructorClosesAndDeliversTheLastFrame) {
    pty.StartReading();
    {
        TVaComm comm;
        comm.SetPortNum(kPort);
        comm.Open();
        comm.WriteText("bye");
    }
    EXPECT_EQ(Joined(pty.WaitForBytes(3)), "bye");
    EXPECT_FALSE(Exclusive(pty.SlaveFd()));
    EXPECT_TRUE(CanLock(pty.SlaveFd()));
}

TEST_F(VaCommTest, DevicePathIsOpenedInsteadOfThePortNumbersDevice) {
    // The port number leads nowhere; the path leads to the sign.
    PortOverride nowhere(kPort, "/nonexistent/quillon-test-com7");
    pty.StartReading();
    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.SetDevicePath(pty.SlavePath());
    comm.Open();
    EXPECT_TRUE(Exclusive(pty.SlaveFd()));
    comm.WriteText("AB");
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(Joined(pty.WaitForBytes(2)), "AB");

    // An empty path goes back to the port number.
    comm.SetDevicePath("");
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }),
              "Specified device not found (/nonexistent/quillon-test-com7).");
    comm.SetDevicePath("/nonexistent/quillon-test-sign");
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }),
              "Specified device not found (/nonexistent/quillon-test-sign).");
    EXPECT_FALSE(comm.Active());
}

TEST_F(VaCommTest, FramesQueuedTogetherArriveWholeAndApart) {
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
    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.Open();
    for (const std::string& frame : frames) {
        comm.WriteText(frame);
    }
    const std::vector<Arrival> arrivals = pty.WaitForBytes(all.size());
    comm.Close();

    EXPECT_EQ(Joined(arrivals), all);
    EXPECT_EQ(Bursts(arrivals, kSilence), frames);
}

TEST_F(VaCommTest, CloseRightAfterTheLastWriteDeliversIt) {
    pty.StartReading();
    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.Open();
    // The end of an upload: one-byte frames, the last one handed over just before Close.
    for (const char* frame : {"0", "0", "2", "A", "B"}) {
        comm.WriteText(frame);
    }
    comm.Close();
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(Joined(pty.WaitForBytes(5)), "002AB");
}

TEST_F(VaCommTest, SignGoingAwayMidStreamIsReportedOnceAndNeverFloods) {
    pty.StartReading();
    TVaComm comm;
    comm.SetPortNum(kPort);
    comm.Open();
    comm.WriteText("before");
    EXPECT_EQ(Joined(pty.WaitForBytes(6)), "before");

    pty.CloseMaster();
    // The writer meets the hang-up with this frame.
    EXPECT_NO_THROW(comm.WriteText("lost"));
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!comm.Failure() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    const std::string failed =
        "Device failed: " + pty.SlavePath() + " (Error 5, Input/output error)";
    // Every later write reports it at once: none waits for room in the queue.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ErrorOf([&] { comm.WriteText(std::string(1000, 'x')); }), failed);
    }
    EXPECT_TRUE(comm.Active());
    EXPECT_NO_THROW(comm.Close());
    EXPECT_FALSE(comm.Active());
    comm.WaitClosed();
    EXPECT_EQ(comm.Failure()->Message(), failed);
    // The device was let go of.
    EXPECT_TRUE(CanLock(pty.SlaveFd()));
}

TEST_F(VaCommTest, QueueThatStaysFullIsReported) {
    // Nobody reads the sign's side. Frames of 2048 bytes each fill the whole queue, and each
    // keeps the line busy for two seconds.
    TVaComm comm;
    comm.SetPortNum(kPort);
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

TEST_F(VaCommTest, WriteOnAClosedPortIsAnError) {
    TVaComm comm;
    comm.SetPortNum(kPort);
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("A"); }), "Port is not open.");
    comm.Open();
    comm.Close();
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("A"); }), "Port is not open.");
}

namespace {

// Open failures, each leaving the port closed and no descriptor behind.
struct OpenFailure {
    const char* name;
    int portNum;
    // Where QUILLON_COM<port> points, under the test's temporary folder; empty: not set.
    const char* device;
    // The message, with <path> for the device's full path.
    const char* message;
};

void PrintTo(const OpenFailure& row, std::ostream* out) {
    *out << row.name;
}

class VaCommOpenFailureTest : public testing::TestWithParam<OpenFailure> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vacomm-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ / "plain.txt") << "not a terminal";
        fs::create_directory(dir_ / "folder");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

}  // namespace

TEST_P(VaCommOpenFailureTest, ReportsAndStaysClosed) {
    const OpenFailure& c = GetParam();
    std::string path;
    std::optional<PortOverride> override;
    if (*c.device != '\0') {
        path = c.device[0] == '/' ? std::string(c.device) : (dir_ / c.device).string();
        override.emplace(c.portNum, path);
    }
    std::string expected = c.message;
    if (const auto at = expected.find("<path>"); at != std::string::npos) {
        expected.replace(at, 6, path);
    }

    const std::size_t descriptors = OpenDescriptors();
    TVaComm comm;
    comm.SetPortNum(c.portNum);
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), expected);
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_NO_THROW(comm.Close());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, VaCommOpenFailureTest,
    testing::Values(
        OpenFailure{"MissingPath", kPort, "no-such-device", "Specified device not found (<path>)."},
        OpenFailure{
            "RegularFile", kPort, "plain.txt",
            "Can't open specified device <path> (Error 25, Inappropriate ioctl for device)"},
        OpenFailure{
            "DevNull", kPort, "/dev/null",
            "Can't open specified device <path> (Error 25, Inappropriate ioctl for device)"},
        OpenFailure{"Folder", kPort, "folder",
                    "Can't open specified device <path> (Error 21, Is a directory)"},
        OpenFailure{"PortZero", 0, "", "Specified device not found (COM0)."},
        OpenFailure{"NegativePort", -1, "", "Specified device not found (COM-1)."}),
    [](const testing::TestParamInfo<OpenFailure>& row) { return std::string(row.param.name); });
