// Watches a port for anything that opens it: makes a pseudo-terminal, puts a link to its slave
// side at the given path (where Wine's registry maps a COM port), and writes one line to the log
// each time anything opens that slave side, until SIGTERM or SIGINT. The Windows unit tests run
// beside it: none of them may open a port, not even on the way to refusing a file name.
//
// Usage: port_watch <link path> <log file>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "UniqueFd.h"

namespace {

volatile sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

int Fail(const char* what) {
    std::fprintf(stderr, "port_watch: %s: %s\n", what, std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: port_watch <link path> <log file>\n");
        return 2;
    }
    const std::string link = argv[1];
    std::ofstream log(argv[2], std::ios::app);

    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return Fail("openpty");
    }
    const UniqueFd masterSide(master);
    std::array<char, 64> slavePath{};
    if (::ttyname_r(slave, slavePath.data(), slavePath.size()) != 0) {
        return Fail("ttyname_r");
    }
    // Only an opener from outside counts: ours closes before the watch begins.
    ::close(slave);

    const UniqueFd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!watch.IsOpen()) {
        return Fail("inotify_init1");
    }
    if (::inotify_add_watch(watch.Get(), slavePath.data(), IN_OPEN) < 0) {
        return Fail("inotify_add_watch");
    }
    struct sigaction action {};
    action.sa_handler = Stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The link last: its presence tells the caller that the watch runs.
    if (::symlink(slavePath.data(), link.c_str()) != 0) {
        return Fail("symlink");
    }

    alignas(inotify_event) std::array<char, 4096> events{};
    while (stopping == 0) {
        pollfd entry{watch.Get(), POLLIN, 0};
        if (::poll(&entry, 1, -1) < 0) {
            continue;  // EINTR: the signal decides
        }
        for (;;) {
            const ssize_t got = ::read(watch.Get(), events.data(), events.size());
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                if ((event->mask & IN_OPEN) != 0) {
                    log << "opened " << slavePath.data() << " (behind " << link << ")" << std::endl;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    ::unlink(link.c_str());
    return 0;
}
