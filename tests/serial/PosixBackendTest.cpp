// The termios backend over recorded system calls: no device of this machine is opened here.
#include "SerialDevicePosix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceFailurePrinter.h"
#include "ErrorOf.h"
#include "Messages.h"

using vacomm::DeviceFailure;

namespace {

constexpr int kFd = 42;

std::string LineNames(int lines) {
    std::string names;
    for (const auto& [bit, name] : {std::pair{TIOCM_DTR, "DTR"}, std::pair{TIOCM_RTS, "RTS"}}) {
        if ((lines & bit) != 0) {
            names += names.empty() ? name : std::string("|") + name;
            lines &= ~bit;
        }
    }
    return lines == 0 ? names : names + "|other";
}

// Stands in for the system: logs every call by name and answers as a terminal that takes
// whatever is set, unless told to fail.
class RecordingCalls : public vacomm::PosixCalls {
public:
    std::vector<std::string> calls;
    int openError = 0;   // errno of open(); 0: it opens
    int writeError = 0;  // errno of write(); 0: it takes everything
    short pollEvents = POLLOUT;
    int outputQueued = 0;  // what TIOCOUTQ answers; -1: the device cannot say

    int Open(const char* path, int) override {
        calls.push_back(std::string("open ") + path);
        return Answer(openError, kFd);
    }
    int Flock(int, int operation) override {
        calls.push_back(operation == (LOCK_EX | LOCK_NB) ? "flock LOCK_EX|LOCK_NB"
                        : operation == LOCK_UN           ? "flock LOCK_UN"
                                                         : "flock other");
        return 0;
    }
    int Ioctl(int, unsigned long request, int* argument) override {
        switch (request) {
            case TIOCEXCL:
                calls.push_back("ioctl TIOCEXCL");
                break;
            case TIOCNXCL:
                calls.push_back("ioctl TIOCNXCL");
                break;
            case TIOCMBIC:
                calls.push_back("ioctl TIOCMBIC " + LineNames(*argument));
                break;
            case TIOCOUTQ:
                calls.push_back("ioctl TIOCOUTQ");
                *argument = outputQueued;
                return outputQueued < 0 ? -1 : 0;
            default:
                calls.push_back("ioctl other");
        }
        return 0;
    }
    int TcGetAttr(int, termios* settings) override {
        calls.push_back("tcgetattr");
        *settings = settings_;
        return 0;
    }
    int TcSetAttr(int, int when, const termios* settings) override {
        calls.push_back(when == TCSANOW ? "tcsetattr TCSANOW" : "tcsetattr other");
        settings_ = *settings;
        return 0;
    }
    int TcFlush(int, int queue) override {
        calls.push_back(queue == TCOFLUSH ? "tcflush TCOFLUSH" : "tcflush other");
        return 0;
    }
    ssize_t Write(int, const void*, std::size_t count) override {
        calls.push_back("write");
        return Answer(writeError, static_cast<ssize_t>(count));
    }
    int Poll(pollfd* entries, nfds_t, int) override {
        calls.push_back("poll");
        entries[0].revents = pollEvents;
        return 1;
    }
    int Close(int) override {
        calls.push_back("close");
        return 0;
    }

private:
    template <typename T>
    static T Answer(int error, T success) {
        if (error != 0) {
            errno = error;
            return -1;
        }
        return success;
    }

    termios settings_{};
};

}  // namespace

TEST(PosixBackendTest, ClearsDtrAndRtsAfterTheLineSettingsAreApplied) {
    RecordingCalls system;
    std::unique_ptr<vacomm::SerialDevice> device = vacomm::OpenSerialDevice("/dev/sign", system);
    EXPECT_EQ(system.calls,
              (std::vector<std::string>{"open /dev/sign", "flock LOCK_EX|LOCK_NB", "ioctl TIOCEXCL",
                                        // raised by the open
                                        "ioctl TIOCMBIC DTR|RTS",
                                        // the settings, read back
                                        "tcgetattr", "tcsetattr TCSANOW", "tcgetattr",
                                        // raised again by the new settings
                                        "ioctl TIOCMBIC DTR|RTS"}));

    system.calls.clear();
    device->Close();
    // The line took everything: nothing to drop.
    EXPECT_EQ(system.calls, (std::vector<std::string>{"ioctl TIOCOUTQ", "ioctl TIOCNXCL",
                                                      "flock LOCK_UN", "close"}));
}

// Output the line never sends is dropped after a bound, so that the last close cannot wait for
// it; a device that cannot tell how much it holds is flushed at once.
TEST(PosixBackendTest, CloseDropsOnlyWhatTheLineDoesNotTake) {
    for (const int queued : {7, -1}) {
        RecordingCalls system;
        system.outputQueued = queued;
        const auto device = vacomm::OpenSerialDevice("/dev/quillon-port2", system);
        system.calls.clear();
        device->Close();
        ASSERT_GE(system.calls.size(), 4u);
        EXPECT_EQ(system.calls.front(), "ioctl TIOCOUTQ");
        const std::vector<std::string> last(system.calls.end() - 4, system.calls.end());
        EXPECT_EQ(last, (std::vector<std::string>{"tcflush TCOFLUSH", "ioctl TIOCNXCL",
                                                  "flock LOCK_UN", "close"}))
            << "queued " << queued;
    }
}

TEST(PosixBackendTest, PortWithoutHardwareIsNotFoundAndNothingStaysOpen) {
    RecordingCalls system;
    system.openError = EIO;  // what /dev/ttyS<n> answers when no port is behind it
    EXPECT_EQ(ErrorOf([&] { vacomm::OpenSerialDevice("/dev/quillon-port2", system); }),
              "Specified device not found (/dev/quillon-port2).");
    EXPECT_EQ(system.calls, (std::vector<std::string>{"open /dev/quillon-port2"}));
}

namespace {

struct OpenErrorCase {
    const char* name;
    int error;
    const char* message;
};

void PrintTo(const OpenErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class OpenFailureMessageTest : public testing::TestWithParam<OpenErrorCase> {};

}  // namespace

TEST_P(OpenFailureMessageTest, NamesTheDevice) {
    EXPECT_EQ(vacomm::OpenFailureMessage("/dev/quillon-port2", GetParam().error),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OpenFailureMessageTest,
    testing::Values(
        OpenErrorCase{"NoSuchFile", ENOENT, "Specified device not found (/dev/quillon-port2)."},
        OpenErrorCase{"NoSuchFolder", ENOTDIR, "Specified device not found (/dev/quillon-port2)."},
        OpenErrorCase{"NoSuchDeviceOrAddress", ENXIO,
                      "Specified device not found (/dev/quillon-port2)."},
        OpenErrorCase{"NoSuchDevice", ENODEV, "Specified device not found (/dev/quillon-port2)."},
        OpenErrorCase{"PortWithoutHardware", EIO,
                      "Specified device not found (/dev/quillon-port2)."},
        OpenErrorCase{
            "PermissionDenied", EACCES,
            "Can't open specified device /dev/quillon-port2 (Error 13, Permission denied)"},
        OpenErrorCase{
            "NotPermitted", EPERM,
            "Can't open specified device /dev/quillon-port2 (Error 1, Operation not permitted)"},
        OpenErrorCase{
            "Busy", EBUSY,
            "Can't open specified device /dev/quillon-port2 (Error 16, Device or resource busy)"},
        OpenErrorCase{"Folder", EISDIR,
                      "Can't open specified device /dev/quillon-port2 (Error 21, Is a directory)"},
        OpenErrorCase{"NotATerminal", ENOTTY,
                      "Can't open specified device /dev/quillon-port2 (Error 25, Inappropriate "
                      "ioctl for device)"},
        OpenErrorCase{
            "TooManyOpenFiles", EMFILE,
            "Can't open specified device /dev/quillon-port2 (Error 24, Too many open files)"}),
    [](const testing::TestParamInfo<OpenErrorCase>& row) { return std::string(row.param.name); });

namespace {

struct TransmitFaultCase {
    const char* name;
    int writeError;  // 0: the write is refused as full (EAGAIN), then the wait decides
    short pollEvents;
    std::optional<DeviceFailure> failure;
};

void PrintTo(const TransmitFaultCase& row, std::ostream* out) {
    *out << row.name;
}

class PosixTransmitFaultTest : public testing::TestWithParam<TransmitFaultCase> {};

}  // namespace

// The failure a write or a wait for room reports, with the code and text the user sees.
TEST_P(PosixTransmitFaultTest, ReportsTheSystemsCodeAndText) {
    const TransmitFaultCase& c = GetParam();
    RecordingCalls system;
    std::unique_ptr<vacomm::SerialDevice> device = vacomm::OpenSerialDevice("/dev/sign", system);
    system.writeError = c.writeError == 0 ? EAGAIN : c.writeError;
    system.pollEvents = c.pollEvents;
    const vacomm::WriteResult written = device->Write("A");
    EXPECT_EQ(written.taken, 0u);
    if (c.writeError != 0) {
        EXPECT_EQ(written.failure, c.failure);
    } else {
        EXPECT_EQ(written.failure, std::nullopt);
        EXPECT_EQ(device->WaitWritable(std::chrono::milliseconds(20)), c.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PosixTransmitFaultTest,
    testing::Values(
        TransmitFaultCase{"WriteHungUp", EIO, POLLOUT, DeviceFailure{5, "Input/output error"}},
        TransmitFaultCase{"WriteAdapterGone", ENXIO, POLLOUT,
                          DeviceFailure{6, "No such device or address"}},
        TransmitFaultCase{"WaitFindsRoom", 0, POLLOUT, std::nullopt},
        TransmitFaultCase{"WaitHungUp", 0, POLLHUP, DeviceFailure{5, "Input/output error"}},
        TransmitFaultCase{"WaitError", 0, POLLERR, DeviceFailure{5, "Input/output error"}},
        TransmitFaultCase{"WaitClosedDescriptor", 0, POLLNVAL,
                          DeviceFailure{9, "Bad file descriptor"}}),
    [](const testing::TestParamInfo<TransmitFaultCase>& row) {
        return std::string(row.param.name);
    });
