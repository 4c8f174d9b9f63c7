#include "Receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace signsim {

Micros MonotonicNow() {
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
}

Receiver::Receiver(int fd, stream::Edition edition, Micros framePause, Micros uploadPause,
                   ReceiverEvents events)
    : fd_(fd), edition_(edition), splitter_(framePause, uploadPause), events_(std::move(events)) {
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
}

Receiver::~Receiver() {
    close(wakeRead_);
    close(wakeWrite_);
}

void Receiver::Stop() noexcept {
    stopping_.store(true);
    const char byte = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

void Receiver::Run() {
    std::string why;
    for (;;) {
        timespec timeout{};
        timespec* wait = nullptr;
        if (const std::optional<Micros> deadline = splitter_.NextDeadline()) {
            const Micros left = std::max(*deadline - MonotonicNow(), Micros{0});
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000 * 1000);
            wait = &timeout;
        }
        std::array<pollfd, 2> fds = {pollfd{fd_, POLLIN, 0}, pollfd{wakeRead_, POLLIN, 0}};
        if (ppoll(fds.data(), fds.size(), wait, nullptr) < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const Drained drained = Drain();
            if (drained == Drained::Stopped) {
                break;
            }
            if (drained == Drained::Ended) {
                why = "the line hung up";
                break;
            }
        } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            why = "the line hung up";
            break;
        }
        Deliver(splitter_.Idle(MonotonicNow()));
    }
    Deliver(splitter_.Finish());
    if (!why.empty() && events_.ended) {
        events_.ended(why);
    }
}

Receiver::Drained Receiver::Drain() {
    std::array<char, 4096> buffer;
    for (;;) {
        if (stopping_.load()) {
            return Drained::Stopped;
        }
        const ssize_t got = read(fd_, buffer.data(), buffer.size());
        // The stamp belongs to the moment the bytes were taken off the line.
        const Micros at = MonotonicNow();
        if (got > 0) {
            Deliver(splitter_.Arrive(std::string_view(buffer.data(), static_cast<std::size_t>(got)),
                                     at));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Drained::Dry;
        }
        // End of file, EIO of a pseudo-terminal whose other side is gone, or a failing device.
        return Drained::Ended;
    }
}

void Receiver::Deliver(const std::vector<SplitEvent>& events) {
    for (const SplitEvent& event : events) {
        if (const auto* frame = std::get_if<FrameDone>(&event)) {
            if (events_.frame) {
                events_.frame(*frame);
            }
        } else if (const auto* upload = std::get_if<UploadDone>(&event)) {
            ++uploads_;
            if (events_.upload) {
                events_.upload(uploads_, DecodeUpload(edition_, upload->frames, upload->overlong));
            }
        }
    }
}

}  // namespace signsim
