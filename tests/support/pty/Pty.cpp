/*
 * Opens a pseudo-terminal pair, records what arrives on the master side and reads or changes the
 * line settings through the slave side. StartReading runs ReadLoop on a thread that appends to
 * arrivals_ and arrivedBytes_ under mutex_, while WaitForBytes polls them from the caller's
 * thread. The atomic stop_ ends the loop, and the thread is joined before the master is closed.
 */
#include "Pty.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {
// Long past anything a test waits for; only keeps a broken test from hanging.
constexpr std::chrono::seconds kGiveUp{10};
constexpr int kPollMs = 10;
}  // namespace

Pty::Pty() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // ttyname_r: the pseudo-terminal server makes pseudo-terminals on several threads at once.
    char name[64];
    if (::ttyname_r(slave_, name, sizeof name) != 0) {
        throw std::runtime_error("ttyname_r failed");
    }
    slavePath_ = name;
}

Pty::~Pty() {
    CloseMaster();
    if (slave_ >= 0) {
        ::close(slave_);
    }
}

void Pty::StartReading() {
    reader_ = std::thread(&Pty::ReadLoop, this);
}

void Pty::StopReading() {
    // The loop looks at stop_ at least after every poll timeout, so the join is short. The
    // joinable check allows repeated calls, and calls when no reader was started.
    stop_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
}

void Pty::CloseMaster() {
    // The reader must have ended first, or it could poll a closed descriptor, or one whose number
    // has been reused.
    StopReading();
    if (master_ >= 0) {
        ::close(master_);
        // Makes a second call harmless, such as the destructor's after a test has closed the
        // master itself.
        master_ = -1;
    }
}

void Pty::ReadLoop() {
    char buffer[4096];
    while (!stop_) {
        pollfd entry{master_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, kPollMs);
        if (ready <= 0 || (entry.revents & POLLIN) == 0) {
            // POLLHUP without data: no slave is open at the moment; look again later.
            if (ready > 0) {
                // With a hang-up pending, poll returns at once instead of waiting, so without this
                // pause the loop would spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
            continue;
        }
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        // Stamped before taking the lock, so that waiting for mutex_ does not shift the arrival
        // time.
        const auto at = std::chrono::steady_clock::now();
        if (got > 0) {
            std::lock_guard lock(mutex_);
            arrivals_.push_back({at, std::string(buffer, static_cast<std::size_t>(got))});
            // Updated under the same lock as arrivals_, so the count matches the bytes stored
            // whenever a waiter looks.
            arrivedBytes_ += static_cast<std::size_t>(got);
        }
    }
}

namespace {

int Baud(speed_t speed) {
    switch (speed) {
        case B9600:
            return 9600;
        case B38400:
            return 38400;
        case B115200:
            return 115200;
        default:
            return -1;
    }
}

}  // namespace

LineSettings Pty::Settings() const {
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) {
        throw std::runtime_error("tcgetattr failed");
    }
    LineSettings s;
    s.inputBaud = Baud(cfgetispeed(&t));
    s.outputBaud = Baud(cfgetospeed(&t));
    // CSIZE masks a field of several bits, so its value is compared as a whole; CS8 takes the
    // default.
    switch (t.c_cflag & CSIZE) {
        case CS5:
            s.dataBits = 5;
            break;
        case CS6:
            s.dataBits = 6;
            break;
        case CS7:
            s.dataBits = 7;
            break;
        default:
            s.dataBits = 8;
    }
    s.parity = (t.c_cflag & (PARENB | PARODD)) != 0;
    s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
    s.hangUpOnClose = (t.c_cflag & HUPCL) != 0;
    s.receiverOn = (t.c_cflag & CREAD) != 0;
    s.modemLinesIgnored = (t.c_cflag & CLOCAL) != 0;
    s.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
    s.parityHandling = (t.c_iflag & (INPCK | ISTRIP)) != 0;
    s.inputTranslation = (t.c_iflag & (BRKINT | INLCR | IGNCR | ICRNL)) != 0;
    s.outputProcessing = (t.c_oflag & OPOST) != 0;
    s.lineEditing = (t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN)) != 0;
    s.minBytes = t.c_cc[VMIN];
    s.readTimeout = t.c_cc[VTIME];
    return s;
}

void Pty::SetOtherSettings() {
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) {
        throw std::runtime_error("tcgetattr failed");
    }
    // The old size bits are cleared first, since CS7 would otherwise mix with them. Clearing
    // CLOCAL makes the modem lines count; CREAD stays as it was.
    t.c_cflag = (t.c_cflag & ~(CSIZE | CLOCAL)) | CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    t.c_iflag |= IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP | IGNPAR | ICRNL;
    t.c_oflag |= OPOST;
    t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    // tcsetattr succeeds if any of the changes took effect, so Settings is the way to learn what
    // was kept.
    if (::tcsetattr(slave_, TCSANOW, &t) != 0) {
        throw std::runtime_error("tcsetattr failed");
    }
}

void Pty::HoldExclusive() {
    if (::ioctl(slave_, TIOCEXCL) != 0) {
        throw std::runtime_error("TIOCEXCL failed");
    }
}

// The count is the total since reading began, not since the last call. On a timeout it returns
// what has come without throwing, so the caller has to check the result.
std::vector<Arrival> Pty::WaitForBytes(std::size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    for (;;) {
        {
            // The lock covers the check and the copy, and is released before the sleep so that the
            // reader can append.
            std::lock_guard lock(mutex_);
            if (arrivedBytes_ >= count || std::chrono::steady_clock::now() > giveUp) {
                return arrivals_;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}
