// Which device file stands for a port number.
#pragma once

#include <optional>
#include <string>

namespace serial {

// The port's name as the user knows it: "COM<n>".
std::string PortName(int portNum);

// The device of port n. On POSIX systems the path in the environment variable QUILLON_COM<n>
// when it is set and not empty (a USB adapter, a /dev/serial/by-id link, a pseudo-terminal),
// otherwise /dev/ttyS<n-1>, so COM1 is /dev/ttyS0. On Windows \\.\COM<n>. Numbers below 1
// have no device. One definition per operating system: DevicePathPosix.cpp, DevicePathWin32.cpp.
std::optional<std::string> DevicePathForPort(int portNum);

}  // namespace serial
