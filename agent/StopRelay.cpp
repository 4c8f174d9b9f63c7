#include "StopRelay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "SysUtils.h"

namespace agent {

StopRelay::StopRelay(const sendtool::StopSignals& stop, TextMailbox& mailbox) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw Exception(std::string("Cannot create a pipe (") + std::strerror(errno) + ")");
    }
    quitRead_ = ends[0];
    quitWrite_ = ends[1];
    // Returns true when the relay itself goes (its pipe's end), false at a stop.
    thread_ = std::thread([this, &stop, &mailbox] {
        if (!stop.WaitReadable(quitRead_)) {
            mailbox.Stop();
        }
    });
}

StopRelay::~StopRelay() {
    ::close(quitWrite_);  // the end of the pipe: the thread's wait returns
    thread_.join();
    ::close(quitRead_);
}

}  // namespace agent
