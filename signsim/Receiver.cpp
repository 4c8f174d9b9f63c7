/*
 * Waits with ppoll on the line and on a pipe of its own, reads what has come and passes the bytes
 * with their time to the splitter, whose events Deliver turns into callbacks. Run takes the end of
 * each wait from the splitter's deadline through WaitPlan, which also tells how late the thread
 * woke; that lateness travels with the bytes and reaches the decoder. Stop has two ways in: a flag
 * that Drain tests before each read, and a byte in the pipe that ends a wait. The splitter, the
 * plan and the upload count have no lock and belong to the thread in Run.
 */
#include "Receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "WaitPlan.h"

namespace signsim {

Micros MonotonicNow() {
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
}

Receiver::Receiver(int fd, stream::Edition edition, Micros framePause, Micros uploadPause,
                   ReceiverEvents events)
    : fd_(fd),
      framePause_(framePause),
      uploadPause_(uploadPause),
      edition_(edition),
      splitter_(framePause, uploadPause),
      events_(std::move(events)) {
    int wake[2];
    // Non-blocking, so that the write in Stop returns at once even when the pipe is full.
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
    // The flag reaches a thread busy in Drain, the byte one that sits in ppoll. The byte is never
    // read back, so a Stop that comes before Run still ends its first wait.
    stopping_.store(true);
    const char byte = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

ReceiverEnd Receiver::Run() {
    std::string why;
    ReceiverEnd end = ReceiverEnd::Stopped;
    WaitPlan plan(framePause_, uploadPause_, MonotonicNow());
    for (;;) {
        // With nothing open, the wait ends after an upload pause all the same, to say that the
        // line is quiet.
        const std::optional<Micros> deadline = splitter_.NextDeadline();
        const Micros waitEnd = plan.End(deadline);
        // Cut off at zero because ppoll refuses a negative timeout. With 1,250,000 microseconds
        // left, the timeout becomes 1 second and 250,000,000 nanoseconds.
        const Micros left = std::max(waitEnd - MonotonicNow(), Micros{0});
        const timespec timeout{static_cast<time_t>(left.count() / 1'000'000),
                               static_cast<long>(left.count() % 1'000'000 * 1000)};
        std::array<pollfd, 2> fds = {pollfd{fd_, POLLIN, 0}, pollfd{wakeRead_, POLLIN, 0}};
        const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
        if (ready < 0) {
            if (errno == EINTR) {
                // The plan is not told of this wake, so with the same deadline the next round
                // waits for the same moment.
                continue;
            }
            why = std::string("poll: ") + std::strerror(errno);
            end = ReceiverEnd::Failed;
            break;
        }
        // Tested before the line, so a stop wins over bytes that are waiting; the open frame and
        // upload still go out below.
        if (fds[1].revents != 0) {
            break;
        }
        // Must come before the quiet branch: it moves the last wake on, and without that the next
        // wait would already be over and the loop would spin.
        const Micros late = plan.Woke(waitEnd, MonotonicNow());
        if (ready == 0 && !deadline) {
            if (events_.quiet) {
                events_.quiet();
            }
            continue;
        }
        // Tested before the hang-up flags, since a line that has hung up can still hold bytes;
        // Drain reads those and then meets the end itself.
        if ((fds[0].revents & POLLIN) != 0) {
            const Drained drained = Drain(late);
            if (drained == Drained::Stopped) {
                break;
            }
            if (drained == Drained::Ended) {
                why = "the line hung up";
                end = ReceiverEnd::HungUp;
                break;
            }
            if (drained == Drained::Failed) {
                why = std::string("read: ") + std::strerror(readError_);
                end = ReceiverEnd::Failed;
                break;
            }
        } else if ((fds[0].revents & POLLNVAL) != 0) {
            // An invalid descriptor shows in revents while ppoll succeeds, so errno does not hold
            // the reason.
            why = std::string("poll: ") + std::strerror(EBADF);
            end = ReceiverEnd::Failed;
            break;
        } else if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            why = "the line hung up";
            end = ReceiverEnd::HungUp;
            break;
        }
        // Reached after a drain that ran dry or a timeout with something open, so bytes already
        // waiting are handed over before the silence is judged.
        Deliver(splitter_.Idle(MonotonicNow()));
    }
    if (events_.finishing) {
        events_.finishing();
    }
    Deliver(splitter_.Finish());
    if (!why.empty() && events_.ended) {
        events_.ended(why);
    }
    return end;
}

Receiver::Drained Receiver::Drain(Micros late) {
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
                                     at, late));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Drained::Dry;
        }
        // End of file, or the other side of a pseudo-terminal or the device itself gone (EIO,
        // ENXIO, ENODEV): the line has ended. Anything else is a failure to report.
        if (got == 0 || errno == EIO || errno == ENXIO || errno == ENODEV) {
            return Drained::Ended;
        }
        // Kept aside because later calls may overwrite errno before Run puts it into words.
        readError_ = errno;
        return Drained::Failed;
    }
}

void Receiver::Deliver(const std::vector<SplitEvent>& events) {
    for (const SplitEvent& event : events) {
        if (const auto* frame = std::get_if<FrameDone>(&event)) {
            if (events_.frame) {
                events_.frame(*frame);
            }
        } else if (const auto* upload = std::get_if<UploadDone>(&event)) {
            // Counted even without an upload callback.
            ++uploads_;
            // First: whoever learns of the upload may open the line again at once.
            if (events_.quiet) {
                events_.quiet();
            }
            if (events_.upload) {
                events_.upload(uploads_, DecodeUpload(edition_, upload->frames, upload->overlong,
                                                      upload->late));
            }
        }
    }
}

}  // namespace signsim
