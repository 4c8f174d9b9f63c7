/*
 * Writes to a descriptor in two ways: WriteNow asks poll with a zero time-out before each write
 * and gives up when there is no room, while WriteLine loops until all bytes are out or a write
 * fails.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "Terminal.h"

namespace sendtool {

bool IsTerminal(int fd) {
    return ::isatty(fd) == 1;
}

Written WriteNow(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, 0) < 0 || (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return Written::Failed;
        }
        if ((ready.revents & POLLOUT) == 0) {
            // Also reached after earlier turns wrote part of the text; how much is not reported.
            return Written::Busy;
        }
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            return Written::Busy;
        }
        if (written <= 0) {
            return Written::Failed;
        }
        done += static_cast<std::size_t>(written);
    }
    return Written::All;
}

void WriteLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write took nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace sendtool
