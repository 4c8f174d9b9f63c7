// The Win32 backend under Wine: Wine opens COM<n> as the path that the test run's registry
// maps it to, and the pseudo-terminal server puts a pseudo-terminal, a file or nothing there.
// The expected system codes and texts are Wine's.
#include "ErrorOf.h"
#include "Messages.h"
#include "SerialDeviceWin32.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "DeviceFailurePrinter.h"
#include "PtyPort.h"
#include "PtyServerClient.h"
#include "SerialDevice.h"
#include "SignGoneAway.h"

using namespace std::chrono_literals;

namespace {

// The test run maps COM1 to COM32 and nothing else.
constexpr int kUnmappedPort = 40;

std::string DevicePath(int portNum) {
    return "\\\\.\\COM" + std::to_string(portNum);
}

DWORD OpenHandles() {
    DWORD count = 0;
    EXPECT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &count));
    return count;
}

struct OpenFailure {
    const char* name;
    // What the port's path leads to (a kind the pseudo-terminal server makes); nullptr: the
    // port has no mapping at all.
    const char* device;
    bool heldExclusively;  // the server holds the pseudo-terminal in exclusive mode
    // The message, with <path> for the port's device path.
    const char* message;
};

void PrintTo(const OpenFailure& row, std::ostream* out) {
    *out << row.name;
}

class SerialPortWin32OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

}  // namespace

TEST_P(SerialPortWin32OpenFailureTest, ReportsAndStaysClosed) {
    const OpenFailure& c = GetParam();
    std::optional<PtyServerClient> device;
    int portNum = kUnmappedPort;
    if (c.device != nullptr) {
        device.emplace(c.device);
        portNum = device->PortNum();
        if (c.heldExclusively) {
            device->Request("EXCLUSIVE");
        }
    }
    std::string expected = c.message;
    if (const auto at = expected.find("<path>"); at != std::string::npos) {
        expected.replace(at, 6, DevicePath(portNum));
    }

    const DWORD handles = OpenHandles();
    SerialPort comm;
    comm.SetPortNum(portNum);
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), expected);
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(OpenHandles(), handles);
    EXPECT_NO_THROW(comm.Close());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SerialPortWin32OpenFailureTest,
    testing::Values(
        // No mapping: the system says the file does not exist (error 2).
        OpenFailure{"Unmapped", nullptr, false, "Specified device not found (<path>)."},
        // Wine opens a mapping to a missing path and fails every call after it.
        OpenFailure{"MappedToNothing", "missing", false,
                    "Error initializing buffers (1), Invalid function."},
        OpenFailure{"DevNull", "null", false, "Error initializing buffers (6), Invalid handle."},
        OpenFailure{"RegularFile", "file", false,
                    "Error initializing buffers (6), Invalid handle."},
        OpenFailure{"Folder", "folder", false,
                    "Can't open specified device <path> (Error 5, Access denied.)"},
        // Run without privileges, the opener is refused by the Linux side's exclusive mode.
        OpenFailure{"HeldExclusivelyOnTheLinuxSide", "pty", true,
                    "Can't open specified device <path> (Error 33, Lock violation.)"}),
    [](const testing::TestParamInfo<OpenFailure>& row) { return std::string(row.param.name); });

// Windows gives a COM port to one handle only and refuses a second CreateFile without sharing
// (ERROR_ACCESS_DENIED). Wine checks sharing for files only, not for devices: this holds its
// answer, so that a Wine that starts to refuse is noticed.
TEST(SerialPortWin32Test, WineGivesTheSamePortToASecondOpen) {
    PtyPort pty;
    pty.StartReading();
    SerialPort first;
    first.SetPortNum(pty.PortNum());
    first.Open();
    SerialPort second;
    second.SetPortNum(pty.PortNum());
    EXPECT_EQ(ErrorOf([&] { second.Open(); }), "(no error)");

    first.WriteText("one");
    first.Close();
    first.WaitClosed();  // "one" is out before "two" is handed over
    second.WriteText("two");
    second.Close();
    EXPECT_EQ(Joined(pty.WaitForBytes(6)), "onetwo");
}

TEST(SerialPortWin32Test, DevicePathIsOpenedInsteadOfThePortNumbersDevice) {
    // The port number leads nowhere; the path leads to the sign.
    PtyPort pty;
    pty.StartReading();
    SerialPort comm;
    comm.SetPortNum(kUnmappedPort);
    comm.SetDevicePath(DevicePath(pty.PortNum()));
    comm.Open();
    comm.WriteText("AB");
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(Joined(pty.WaitForBytes(2)), "AB");

    // An empty path goes back to the port number.
    comm.SetDevicePath("");
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), "Specified device not found (\\\\.\\COM40).");
    comm.SetDevicePath("\\\\.\\COM41");
    EXPECT_EQ(ErrorOf([&] { comm.Open(); }), "Specified device not found (\\\\.\\COM41).");
    EXPECT_FALSE(comm.Active());
}

// An unplugged adapter may keep a write for ever. Here nobody reads the sign's side: once the
// pseudo-terminal's buffer is full, the write stays with the driver past its bound.
TEST(SerialDeviceWin32Test, WriteThatNeverEndsIsADeviceFailure) {
    PtyPort pty;
    const std::unique_ptr<serial::SerialDevice> device =
        serial::OpenSerialDevice(DevicePath(pty.PortNum()));
    const std::string frame(2048, 'x');
    int taken = 0;
    std::optional<serial::DeviceFailure> failure;
    for (int attempt = 0; attempt < 30 && !failure; ++attempt) {
        serial::WriteResult result = device->Write(frame);
        failure = std::move(result.failure);
        if (result.taken == frame.size()) {
            ++taken;
        } else if (!failure) {
            failure = device->WaitWritable(1000ms);
        }
    }
    EXPECT_EQ(failure, (serial::DeviceFailure{121, "Semaphore timeout."}));
    EXPECT_GT(taken, 1);  // frames went until the buffer was full
    device->Close();      // cancels the write the driver keeps
}

// The sign going away is reported as on POSIX (the shared tests); here also that the failed
// device's handle is closed.
TEST(SerialPortWin32Test, DeviceThatFailedIsLetGo) {
    PtyPort pty;
    pty.StartReading();
    const DWORD handles = OpenHandles();
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    LoseTheSign(comm, pty);
    ASSERT_TRUE(comm.Failure().has_value());
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(OpenHandles(), handles);
}

namespace {

struct OpenErrorCase {
    const char* name;
    DWORD error;
    const char* message;
};

void PrintTo(const OpenErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32OpenFailureMessageTest : public testing::TestWithParam<OpenErrorCase> {};

}  // namespace

// Only "no such file" and "no such path" mean that nothing is there. The texts are Wine's.
TEST_P(Win32OpenFailureMessageTest, NamesTheDevice) {
    EXPECT_EQ(serial::OpenFailureMessage("\\\\.\\COM3", static_cast<int>(GetParam().error)),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Win32OpenFailureMessageTest,
    testing::Values(
        OpenErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND,
                      "Specified device not found (\\\\.\\COM3)."},
        OpenErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND,
                      "Specified device not found (\\\\.\\COM3)."},
        OpenErrorCase{"AccessDenied", ERROR_ACCESS_DENIED,
                      "Can't open specified device \\\\.\\COM3 (Error 5, Access denied.)"},
        OpenErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION,
                      "Can't open specified device \\\\.\\COM3 (Error 32, Sharing violation.)"},
        OpenErrorCase{"LockViolation", ERROR_LOCK_VIOLATION,
                      "Can't open specified device \\\\.\\COM3 (Error 33, Lock violation.)"},
        OpenErrorCase{"InvalidName", ERROR_INVALID_NAME,
                      "Can't open specified device \\\\.\\COM3 (Error 123, Invalid name.)"},
        OpenErrorCase{"NotReady", ERROR_NOT_READY,
                      "Can't open specified device \\\\.\\COM3 (Error 21, Not ready.)"},
        OpenErrorCase{
            "NoSuchDevice", ERROR_DEV_NOT_EXIST,
            "Can't open specified device \\\\.\\COM3 (Error 55, Device does not exist.)"}),
    [](const testing::TestParamInfo<OpenErrorCase>& row) { return std::string(row.param.name); });

TEST(SerialDeviceWin32Test, LineSettingsLeaveNothingToThePreviousUser) {
    const DCB dcb = serial::LineSettingsDcb();
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fParity, 0u);
    // No flow control of any kind.
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fTXContinueOnXoff, 0u);
    // Modem lines held off. A pseudo-terminal has none, and Wine reads them back as enabled
    // whatever was set: this is their only check.
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    // The driver leaves the bytes alone.
    EXPECT_EQ(dcb.fErrorChar, 0u);
    EXPECT_EQ(dcb.fNull, 0u);
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    EXPECT_NE(dcb.XonChar, dcb.XoffChar);  // else the driver refuses the whole block

    const COMMTIMEOUTS timeouts = serial::PortTimeouts();
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);
}
