// The termios backend of the serial component.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Messages.h"
#include "SerialDevice.h"
#include "VaComm.h"

namespace vacomm {
namespace {

// strerror_r comes in two flavours: the GNU one returns the text, the XSI one fills the buffer.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* text, const char*) {
    return text;
}

std::string SystemErrorText(int error) {
    char buffer[256] = "";
    return ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
}

[[noreturn]] void ThrowCantOpen(const std::string& path, int error) {
    throw EVaCommError(CantOpenMessage(path, error, SystemErrorText(error)));
}

[[noreturn]] void ThrowSettingRefused(int error) {
    throw EVaCommError(DcbMessage(error, SystemErrorText(error)));
}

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
    PosixSerialDevice() = default;
    ~PosixSerialDevice() override { Close(); }
    PosixSerialDevice(const PosixSerialDevice&) = delete;
    PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

    // On failure it throws; the destructor then undoes what was done.
    void Open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            const int error = errno;
            if (error == ENOENT) {
                throw EVaCommError(NotFoundMessage(path));
            }
            ThrowCantOpen(path, error);
        }
        // The lock first: it also holds against a second opener running as root, whom
        // exclusive mode lets through.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ThrowCantOpen(path, error == EWOULDBLOCK ? EBUSY : error);
        }
        locked_ = true;
        if (::ioctl(fd_, TIOCEXCL) != 0) {
            const int error = errno;
            ThrowCantOpen(path, error);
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
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written >= 0) {
                return {static_cast<std::size_t>(written), false};
            }
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            if (error == EAGAIN || error == EWOULDBLOCK) {
                return {0, false};
            }
            // EIO, ENXIO (hang-up, adapter removed) and anything else: no later write can
            // do better.
            return {0, true};
        }
    }

    WaitResult WaitWritable(std::chrono::milliseconds timeout) override {
        pollfd entry{fd_, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
        if (ready < 0) {
            return errno == EINTR ? WaitResult::TimedOut : WaitResult::Gone;
        }
        if (ready == 0) {
            return WaitResult::TimedOut;
        }
        if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return WaitResult::Gone;
        }
        return WaitResult::Writable;
    }

    void Close() noexcept override {
        if (fd_ < 0) {
            return;
        }
        // Flush and leave exclusive mode only when the device was ours: a refused second opener
        // must not touch the owner's output.
        if (exclusive_) {
            // Whatever the line has not taken by now is stuck; without the flush the last
            // close would wait for it (up to the driver's closing wait of 30 s).
            ::tcflush(fd_, TCOFLUSH);
            // Exclusive mode outlives the descriptor on some devices.
            ::ioctl(fd_, TIOCNXCL);
        }
        if (locked_) {
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
        fd_ = -1;
        locked_ = false;
        exclusive_ = false;
    }

private:
    void ClearModemLines() {
        int lines = TIOCM_DTR | TIOCM_RTS;
        if (::ioctl(fd_, TIOCMBIC, &lines) != 0) {
            const int error = errno;
            // A device without modem lines (a pseudo-terminal) answers so.
            if (error != ENOTTY && error != EINVAL) {
                ThrowSettingRefused(error);
            }
        }
    }

    void ApplyLineSettings() {
        termios current{};
        if (::tcgetattr(fd_, &current) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        const termios wanted = LineSettings(current);
        if (::tcsetattr(fd_, TCSANOW, &wanted) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        // tcsetattr succeeds when any one of the changes was made: read back what holds.
        termios applied{};
        if (::tcgetattr(fd_, &applied) != 0) {
            const int error = errno;
            ThrowSettingRefused(error);
        }
        if (!SameLineSettings(wanted, applied)) {
            ThrowSettingRefused(EINVAL);
        }
    }

    int fd_ = -1;
    bool locked_ = false;
    bool exclusive_ = false;
};

}  // namespace

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path) {
    auto device = std::make_unique<PosixSerialDevice>();
    device->Open(path);
    return device;
}

}  // namespace vacomm
