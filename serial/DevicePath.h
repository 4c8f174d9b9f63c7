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

// The port number that a name the user gives stands for, where the system names its ports:
// on Windows "COM<n>" in any case of letters (COM3, com3), n decimal digits up to the largest
// int; nothing for any other name. On POSIX systems never one: a name there is a device path.
std::optional<int> PortNumForName(const std::string& name);

}  // namespace serial
