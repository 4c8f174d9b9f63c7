/*
 * Puts /dev/null behind closed standard descriptors, then copies the arguments into strings.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "Startup.h"

namespace sendtool {

std::vector<std::string> StartProgram(int argc, char** argv) {
    // Goes upwards, so that every lower descriptor is already open when fd is tried.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free descriptor: this one.
            if (::open("/dev/null", O_RDWR) != fd) {
                std::_Exit(1);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace sendtool
