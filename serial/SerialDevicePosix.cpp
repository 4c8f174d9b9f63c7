// The termios backend of the serial component.
#include "SerialDevicePosix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "Messages.h"
#include "Transmitter.h"

namespace serial {
namespace {

// strerror_r comes in two flavours: the GNU one returns the text, the XSI one fills the buffer.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* text, const char*) {
    return text;
}

DeviceFailure Failure(int error) {
    return {error, SystemErrorText(error)};
}

[[noreturn]] void ThrowOpenFailure(const std::string& path, int error) {
    throw SerialPortError(OpenFailureMessage(path, error));
}

[[noreturn]] void ThrowSettingRefused(int error) {
    throw SerialPortError(DcbMessage(error, SystemErrorText(error)));
}

class RealCalls final : public PosixCalls {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags); }
    int Flock(int fd, int operation) override { return ::flock(fd, operation); }
    int Ioctl(int fd, unsigned long request, int* argument) override {
        return ::ioctl(fd, request, argument);
    }
    int TcGetAttr(int fd, termios* settings) override { return ::tcgetattr(fd, settings); }
    int TcSetAttr(int fd, int when, const termios* settings) override {
        return ::tcsetattr(fd, when, settings);
    }
    int TcFlush(int fd, int queue) override { return ::tcflush(fd, queue); }
    ssize_t Write(int fd, const void* bytes, std::size_t count) override {
        return ::write(fd, bytes, count);
    }
    int Poll(pollfd* entries, nfds_t count, int timeoutMs) override {
        return ::poll(entries, count, timeoutMs);
    }
    int Close(int fd) override { return ::close(fd); }
};

// The flags of each field that the line settings decide; the rest is left to the driver.
constexpr tcflag_t kControlFlags =
    CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL | CREAD | CLOCAL;
constexpr tcflag_t kInputFlags = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                 IGNCR | ICRNL | IXON | IXOFF | IXANY | IMAXBEL;
constexpr tcflag_t kOutputFlags = OPOST;
constexpr tcflag_t kLocalFlags = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;

termios LineSettings(const termios& current) {
    termios settings = current;
    cfmakeraw(&settings);
    // 8 data bits, no parity, 1 stop bit, no hardware flow control, modem status ignored,
    // receiver on, and the modem lines not dropped on close (they are held off anyway).
    settings.c_cflag &= ~kControlFlags;
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // No XON/XOFF either way; no parity check, marking or error-character replacement; no
    // stripping and no translation of any byte.
    settings.c_iflag &= ~kInputFlags;
    settings.c_oflag &= ~kOutputFlags;
    settings.c_lflag &= ~kLocalFlags;
    // Reads return at once with what is there.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return settings;
}

bool SameLineSettings(const termios& a, const termios& b) {
    return (a.c_cflag & kControlFlags) == (b.c_cflag & kControlFlags) &&
           (a.c_iflag & kInputFlags) == (b.c_iflag & kInputFlags) &&
           (a.c_oflag & kOutputFlags) == (b.c_oflag & kOutputFlags) &&
           (a.c_lflag & kLocalFlags) == (b.c_lflag & kLocalFlags) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME] && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

class PosixSerialDevice final : public SerialDevice {
public:
    explicit PosixSerialDevice(PosixCalls& calls) : calls_(calls) {}
    ~PosixSerialDevice() override { Close(); }
    PosixSerialDevice(const PosixSerialDevice&) = delete;
    PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

    // On failure it throws; the destructor then undoes what was done.
    void Open(const std::string& path) {
        fd_ = calls_.Open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            const int error = errno;
            ThrowOpenFailure(path, error);
        }
        // The lock first: it also holds against a second opener running as root, whom
        // exclusive mode lets through.
        if (calls_.Flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ThrowOpenFailure(path, error == EWOULDBLOCK ? EBUSY : error);
        }
        locked_ = true;
        if (calls_.Ioctl(fd_, TIOCEXCL, nullptr) != 0) {
            const int error = errno;
            ThrowOpenFailure(path, error);
        }
        exclusive_ = true;

        // Opening raised DTR and RTS; new line settings may raise them again.
        ClearModemLines();
        ApplyLineSettings();
        ClearModemLines();
        // The driver's queue sizes and its event mask have no POSIX counterpart: the kernel
        // sizes its own buffers and nothing here waits for line events. Nothing to do.
    }

    WriteResult Write(std::string_view bytes) override {
        for (;;) {
            const ssize_t written = calls_.Write(fd_, bytes.data(), bytes.size());
            if (written >= 0) {
                return {static_cast<std::size_t>(written), std::nullopt};
            }
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            if (error == EAGAIN || error == EWOULDBLOCK) {
                return {0, std::nullopt};
            }
            // EIO, ENXIO (hang-up, adapter removed) and anything else: no later write can
            // do better.
            return {0, Failure(error)};
        }
    }

    std::optional<DeviceFailure> WaitWritable(std::chrono::milliseconds timeout) override {
        pollfd entry{fd_, POLLOUT, 0};
        const int ready = calls_.Poll(&entry, 1, static_cast<int>(timeout.count()));
        if (ready < 0) {
            const int error = errno;
            return error == EINTR ? std::nullopt : std::optional(Failure(error));
        }
        if (ready == 0) {
            return std::nullopt;
        }
        // A hang-up carries no code of its own: a write now would fail with EIO.
        if ((entry.revents & (POLLHUP | POLLERR)) != 0) {
            return Failure(EIO);
        }
        if ((entry.revents & POLLNVAL) != 0) {
            return Failure(EBADF);
        }
        return std::nullopt;
    }

    void Close() noexcept override {
        if (fd_ < 0) {
            return;
        }
        // Only when the device was ours: a refused second opener must not touch the owner's
        // line.
        if (exclusive_) {
            DrainOutput();
            if (found_) {
                // The port as it was found, for whoever uses it next; but new line settings
                // may raise the modem lines, which stay off.
                calls_.TcSetAttr(fd_, TCSANOW, &*found_);
                TryClearModemLines();
            }
            // Exclusive mode outlives the descriptor on some devices.
            calls_.Ioctl(fd_, TIOCNXCL, nullptr);
        }
        if (locked_) {
            calls_.Flock(fd_, LOCK_UN);
        }
        calls_.Close(fd_);
        fd_ = -1;
        locked_ = false;
        exclusive_ = false;
    }

private:
    void ClearModemLines() {
        if (const int error = TryClearModemLines(); error != 0) {
            ThrowSettingRefused(error);
        }
    }

    // Returns the error of a device that has modem lines and refused; 0 otherwise.
    int TryClearModemLines() noexcept {
        int lines = TIOCM_DTR | TIOCM_RTS;
        if (calls_.Ioctl(fd_, TIOCMBIC, &lines) != 0) {
            const int error = errno;
            // A device without modem lines (a pseudo-terminal) answers so.
            if (error != ENOTTY && error != EINVAL) {
                return error;
            }
        }
        return 0;
    }

    // Bytes the driver holds that the line has not sent; nothing when it cannot say.
    std::optional<std::size_t> QueuedOutput() noexcept {
        int bytes = 0;
        if (calls_.Ioctl(fd_, TIOCOUTQ, &bytes) != 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(std::max(bytes, 0));
    }

    // Waits, within a bound, until the line has sent what the driver holds, and drops what is
    // left then: the last close would otherwise wait for it (up to the driver's closing wait
    // of 30 s). Not a flush at once: a pseudo-terminal's flush also drops what its other side
    // has not read yet.
    void DrainOutput() noexcept {
        const bool drained = DrainWithinBound([this] { return QueuedOutput(); },
                                              [] {
                                                  std::this_thread::sleep_for(kDrainStep);
                                                  return true;
                                              });
        if (!drained) {
            calls_.TcFlush(fd_, TCOFLUSH);
        }
    }

    void ApplyLineSettings() {
        termios current{};
        if (calls_.TcGetAttr(fd_, &current) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        found_ = current;
        const termios wanted = LineSettings(current);
        if (calls_.TcSetAttr(fd_, TCSANOW, &wanted) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        // tcsetattr succeeds when any one of the changes was made: read back what holds.
        termios applied{};
        if (calls_.TcGetAttr(fd_, &applied) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        if (!SameLineSettings(wanted, applied)) {
            ThrowSettingRefused(EINVAL);
        }
    }

    PosixCalls& calls_;
    int fd_ = -1;
    bool locked_ = false;
    bool exclusive_ = false;
    std::optional<termios> found_;  // the line settings before ours, put back on close
};

}  // namespace

std::string SystemErrorText(int error) {
    char buffer[256] = "";
    return ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
}

bool NoDeviceThere(int error) {
    switch (error) {
        // No such file or folder; a port entry with no hardware behind it (/dev/ttyS<n> answers
        // EIO); an adapter that went away.
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case ENODEV:
        case EIO:
            return true;
        default:
            return false;
    }
}

PosixCalls& SystemCalls() {
    static RealCalls calls;
    return calls;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, PosixCalls& calls) {
    auto device = std::make_unique<PosixSerialDevice>(calls);
    device->Open(path);
    return device;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path) {
    return OpenSerialDevice(path, SystemCalls());
}

DeviceFailure WriteTimedOut() {
    return Failure(ETIMEDOUT);
}

}  // namespace serial
