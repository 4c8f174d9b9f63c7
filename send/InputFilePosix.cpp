#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "InputFile.h"

namespace sendtool {

InputFile::InputFile(const std::string& file) {
    if (file.empty() || file == "-") {
        fd_ = STDIN_FILENO;
        return;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer inside open(), where no stop signal
    // can end the wait; with it, the open returns at once and the wait is the caller's poll.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    error_ = fd_ < 0 ? errno : 0;
    owned_ = fd_ >= 0;
}

InputFile::~InputFile() {
    if (owned_) {
        ::close(fd_);
    }
}

long InputFile::Read(char* buffer, std::size_t size) {
    return static_cast<long>(::read(fd_, buffer, size));
}

}  // namespace sendtool
