#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "StopSignals.h"
#include "SysUtils.h"

namespace sendtool {

namespace {

// Set by a handler that may run on any of the program's threads (the port has its own).
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");
std::atomic<int> wakeWrite{-1};

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

void OnStopSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    caught.compare_exchange_strong(none, signal);
    const char byte = 1;
    // The pipe does not block: when it is full, a wake-up is already waiting there.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

// The read end of the handler's pipe. ppoll takes its time-out in nanoseconds: no timer of
// its own is needed for the frames' pace.
struct StopSignals::Waits {
    int wakeRead = -1;
};

StopSignals::StopSignals() : waits_(std::make_unique<Waits>()) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Exception(std::string("Cannot create a pipe (") + std::strerror(errno) + ")");
    }
    waits_->wakeRead = ends[0];
    wakeWrite = ends[1];
    caught = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The waits watch the pipe; any other call a signal interrupts simply goes on.
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (const int signal : kStopSignals) {
        ::signal(signal, SIG_DFL);
    }
    ::close(waits_->wakeRead);
    ::close(wakeWrite.exchange(-1));
}

int StopSignals::Caught() const {
    return caught;
}

bool StopSignals::SleepUntil(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        if (caught != 0) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        const timespec timeout{static_cast<std::time_t>(left.count() / 1'000'000'000),
                               static_cast<long>(left.count() % 1'000'000'000)};
        pollfd wake{waits_->wakeRead, POLLIN, 0};
        // Wakes on the pipe, on a signal (EINTR) or at the deadline; each is looked at above.
        (void)::ppoll(&wake, 1, &timeout, nullptr);
    }
}

bool StopSignals::WaitReadable(int fd) const {
    for (;;) {
        if (caught != 0) {
            return false;
        }
        pollfd entries[] = {{fd, POLLIN, 0}, {waits_->wakeRead, POLLIN, 0}};
        // Any event on fd (data, its end, an error) is left to the read that follows.
        if (::poll(entries, 2, -1) > 0 && entries[0].revents != 0 && caught == 0) {
            return true;
        }
    }
}

}  // namespace sendtool
