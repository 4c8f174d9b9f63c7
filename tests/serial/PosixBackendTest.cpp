// The termios backend over recorded system calls: no device of this machine is opened here.
#include "SerialDevicePosix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceFailurePrinter.h"
#include "ErrorOf.h"
#include "Messages.h"
#include "Termios.h"

using serial::DeviceFailure;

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
class RecordingCalls : public serial::PosixCalls {
public:
    std::vector<std::string> calls;
    int openError = 0;   // errno of open(); 0: it opens
    int lockError = 0;   // errno of flock(LOCK_EX | LOCK_NB); 0: it locks
    int writeError = 0;  // errno of write(); 0: it takes everything
    short pollEvents = POLLOUT;
    termios settings{};  // the terminal's line settings
    // What TIOCOUTQ answers, in turn, the last one from then on; kRefused: the request fails
    // with EINVAL, as on a device that cannot tell.
    static constexpr int kRefused = -1;
    std::deque<int> outputQueued{0};

    int Open(const char* path, int) override {
        calls.push_back(std::string("open ") + path);
        return Answer(openError, kFd);
    }
    int Flock(int, int operation) override {
        calls.push_back(operation == (LOCK_EX | LOCK_NB) ? "flock LOCK_EX|LOCK_NB"
                        : operation == LOCK_UN           ? "flock LOCK_UN"
                                                         : "flock other");
        return Answer(operation == LOCK_UN ? 0 : lockError, 0);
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
            case TIOCOUTQ: {
                const int queued = outputQueued.front();
                if (outputQueued.size() > 1) {
                    outputQueued.pop_front();
                }
                if (queued == kRefused) {
                    calls.push_back("ioctl TIOCOUTQ refused");
                    return Answer(EINVAL, 0);
                }
                calls.push_back("ioctl TIOCOUTQ " + std::to_string(queued));
                *argument = queued;
                break;
            }
            default:
                calls.push_back("ioctl other");
        }
        return 0;
    }
    int TcGetAttr(int, termios* wanted) override {
        calls.push_back("tcgetattr");
        *wanted = settings;
        return 0;
    }
    int TcSetAttr(int, int when, const termios* given) override {
        calls.push_back(when == TCSANOW ? "tcsetattr TCSANOW" : "tcsetattr other");
        settings = *given;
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
};

// The calls after the first one named first, consecutive repeats left out: a queue that does
// not drain is asked about as often as the bound allows.
std::vector<std::string> CallsFrom(const std::vector<std::string>& calls, const std::string& first,
                                   const std::string& until) {
    std::vector<std::string> part;
    bool started = false;
    for (const std::string& call : calls) {
        started = started || call.rfind(first, 0) == 0;
        if (!started) {
            continue;
        }
        if (call == until) {
            break;
        }
        if (part.empty() || part.back() != call) {
            part.push_back(call);
        }
    }
    return part;
}

}  // namespace

TEST(PosixBackendTest, ClearsDtrAndRtsAfterTheLineSettingsAreApplied) {
    RecordingCalls system;
    std::unique_ptr<serial::SerialDevice> device = serial::OpenSerialDevice("/dev/sign", system);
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
    EXPECT_EQ(system.calls,
              (std::vector<std::string>{// nothing left to send
                                        "ioctl TIOCOUTQ 0",
                                        // the settings found at open, while the port is ours
                                        "tcsetattr TCSANOW",
                                        // and the modem lines off again
                                        "ioctl TIOCMBIC DTR|RTS", "ioctl TIOCNXCL", "flock LOCK_UN",
                                        "close"}));
}

TEST(PosixBackendTest, CloseGivesBackTheLineSettingsFoundAtOpen) {
    RecordingCalls system;
    SetTerminalProgramSettings(system.settings);
    const termios found = system.settings;

    std::unique_ptr<serial::SerialDevice> device = serial::OpenSerialDevice("/dev/sign", system);
    ASSERT_EQ(cfgetospeed(&system.settings), static_cast<speed_t>(B9600));
    device->Close();
    EXPECT_EQ(TermiosText(system.settings), TermiosText(found));
}

// The lock's owner has the port: its output and its settings are not the refused opener's.
TEST(PosixBackendTest, RefusedOpenerLeavesTheOwnersLineAlone) {
    RecordingCalls system;
    system.lockError = EWOULDBLOCK;
    EXPECT_EQ(ErrorOf([&] { serial::OpenSerialDevice("/dev/sign", system); }),
              "Can't open specified device /dev/sign (Error 16, Device or resource busy)");
    EXPECT_EQ(system.calls,
              (std::vector<std::string>{"open /dev/sign", "flock LOCK_EX|LOCK_NB", "close"}));
}

namespace {

struct DrainCase {
    const char* name;
    std::deque<int> outputQueued;    // what TIOCOUTQ answers in turn, the last one from then on
    std::vector<std::string> calls;  // from the first look at the queue to the restored settings
};

void PrintTo(const DrainCase& row, std::ostream* out) {
    *out << row.name;
}

class PosixCloseDrainTest : public testing::TestWithParam<DrainCase> {};

}  // namespace

// What the line has not sent yet gets its time; only what is still there after it is dropped.
TEST_P(PosixCloseDrainTest, DropsOnlyWhatTheLineDoesNotTake) {
    RecordingCalls system;
    std::unique_ptr<serial::SerialDevice> device = serial::OpenSerialDevice("/dev/sign", system);
    system.outputQueued = GetParam().outputQueued;
    device->Close();
    EXPECT_EQ(CallsFrom(system.calls, "ioctl TIOCOUTQ", "tcsetattr TCSANOW"), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PosixCloseDrainTest,
    testing::Values(DrainCase{"Empty", {0}, {"ioctl TIOCOUTQ 0"}},
                    DrainCase{"Draining",
                              {120, 45, 0},
                              {"ioctl TIOCOUTQ 120", "ioctl TIOCOUTQ 45", "ioctl TIOCOUTQ 0"}},
                    // A line held by flow control, or one that never moves.
                    DrainCase{"Stuck", {40}, {"ioctl TIOCOUTQ 40", "tcflush TCOFLUSH"}},
                    DrainCase{"DrainingButNotToTheEnd",
                              {120, 3},
                              {"ioctl TIOCOUTQ 120", "ioctl TIOCOUTQ 3", "tcflush TCOFLUSH"}},
                    // A device that cannot tell: nothing to wait for.
                    DrainCase{"CountRefused",
                              {RecordingCalls::kRefused},
                              {"ioctl TIOCOUTQ refused", "tcflush TCOFLUSH"}}),
    [](const testing::TestParamInfo<DrainCase>& row) { return std::string(row.param.name); });

TEST(PosixBackendTest, PortWithoutHardwareIsNotFoundAndNothingStaysOpen) {
    RecordingCalls system;
    system.openError = EIO;  // what a serial port's node answers when no port is behind it
    EXPECT_EQ(ErrorOf([&] { serial::OpenSerialDevice("/dev/quillon-port2", system); }),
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
    EXPECT_EQ(serial::OpenFailureMessage("/dev/quillon-port2", GetParam().error),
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
    std::unique_ptr<serial::SerialDevice> device = serial::OpenSerialDevice("/dev/sign", system);
    system.writeError = c.writeError == 0 ? EAGAIN : c.writeError;
    system.pollEvents = c.pollEvents;
    const serial::WriteResult written = device->Write("A");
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
