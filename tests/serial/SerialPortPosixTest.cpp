// The serial component's exclusive use of a device on POSIX systems (a lock and exclusive mode)
// and its open failures there, on pseudo-terminals and files.
#include "ErrorOf.h"
#include "SerialPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "PortOverride.h"
#include "PtyOnPort.h"
#include "SignGoneAway.h"

namespace fs = std::filesystem;

namespace {

// A port number that no real device of this machine is reached by: its device comes from
// QUILLON_COM7 in every test.
constexpr int kPort = 7;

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

class SerialPortPosixTest : public testing::Test {
protected:
    PtyOnPort pty{kPort};

    std::string BusyMessage() const {
        return "Can't open specified device " + pty.SlavePath() +
               " (Error 16, Device or resource busy)";
    }
};

}  // namespace

// The shared test of the line settings checks what a Windows port's settings can say too; these
// flags only termios has.
TEST_F(SerialPortPosixTest, OpenClearsWhatOnlyTermiosHas) {
    pty.SetOtherSettings();  // sets these among others
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.SlaveFd(), &before), 0);
    ASSERT_EQ(before.c_iflag & (IXANY | PARMRK | IGNPAR),
              static_cast<tcflag_t>(IXANY | PARMRK | IGNPAR));

    SerialPort comm;
    comm.SetPortNum(kPort);
    comm.Open();
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.SlaveFd(), &t), 0);
    EXPECT_EQ(t.c_iflag & (IXANY | PARMRK | IGNPAR), 0u);
}

TEST_F(SerialPortPosixTest, SecondOpenOfTheSameDeviceIsRefusedAsBusy) {
    pty.StartReading();
    SerialPort first;
    first.SetPortNum(kPort);
    first.Open();

    SerialPort second;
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

TEST_F(SerialPortPosixTest, LockHeldByAnotherProgramIsReportedAsBusy) {
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    SerialPort comm;
    comm.SetPortNum(kPort);
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), BusyMessage());
    EXPECT_FALSE(comm.Active());
    // The refused opener did not take exclusive mode from under the lock's owner.
    EXPECT_FALSE(Exclusive(pty.SlaveFd()));

    ::close(other);
    comm.Open();
    EXPECT_TRUE(comm.Active());
}

TEST_F(SerialPortPosixTest, CloseLeavesNeitherLockNorExclusiveMode) {
    SerialPort comm;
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

TEST_F(SerialPortPosixTest, DestructorLeavesNeitherLockNorExclusiveMode) {
    {
        SerialPort comm;
        comm.SetPortNum(kPort);
        comm.Open();
        comm.WriteText("bye");
    }
    EXPECT_FALSE(Exclusive(pty.SlaveFd()));
    EXPECT_TRUE(CanLock(pty.SlaveFd()));
}

TEST_F(SerialPortPosixTest, DevicePathIsOpenedInsteadOfThePortNumbersDevice) {
    // The port number leads nowhere; the path leads to the sign.
    PortOverride nowhere(kPort, "/nonexistent/quillon-test-com7");
    pty.StartReading();
    SerialPort comm;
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

TEST_F(SerialPortPosixTest, DeviceThatFailedIsLetGo) {
    pty.StartReading();
    SerialPort comm;
    comm.SetPortNum(kPort);
    comm.Open();
    LoseTheSign(comm, pty);
    ASSERT_TRUE(comm.Failure().has_value());
    comm.Close();
    comm.WaitClosed();
    EXPECT_TRUE(CanLock(pty.SlaveFd()));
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

class SerialPortOpenFailureTest : public testing::TestWithParam<OpenFailure> {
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

TEST_P(SerialPortOpenFailureTest, ReportsAndStaysClosed) {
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
    SerialPort comm;
    comm.SetPortNum(c.portNum);
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), expected);
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_NO_THROW(comm.Close());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SerialPortOpenFailureTest,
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
