// The termios backend's own interface, for its tests: the system calls it makes, so that a test
// can stand in for the system.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>

#include "SerialDevice.h"

namespace serial {

// The system calls of the termios backend. Each returns what the system call returns and
// leaves errno as it would.
class PosixCalls {
public:
    virtual ~PosixCalls() = default;
    virtual int Open(const char* path, int flags) = 0;
    virtual int Flock(int fd, int operation) = 0;
    // Requests that take an int (TIOCMBIC), give one (TIOCOUTQ) or take nothing (TIOCEXCL,
    // TIOCNXCL: nullptr).
    virtual int Ioctl(int fd, unsigned long request, int* argument) = 0;
    virtual int TcGetAttr(int fd, termios* settings) = 0;
    virtual int TcSetAttr(int fd, int when, const termios* settings) = 0;
    virtual int TcFlush(int fd, int queue) = 0;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t count) = 0;
    virtual int Poll(pollfd* entries, nfds_t count, int timeoutMs) = 0;
    virtual int Close(int fd) = 0;
};

// The system's own calls.
PosixCalls& SystemCalls();

// OpenSerialDevice over the given calls, which must outlive the device.
std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, PosixCalls& calls);

}  // namespace serial
