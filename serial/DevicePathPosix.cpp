// Port numbers on POSIX systems: serial devices are /dev/ttyS0 and up, or whatever the user
// names.
#include <cstdlib>

#include "DevicePath.h"

namespace serial {

std::optional<std::string> DevicePathForPort(int portNum) {
    if (portNum < 1) {
        return std::nullopt;
    }
    const std::string variable = "QUILLON_" + PortName(portNum);
    if (const char* override = std::getenv(variable.c_str()); override && *override) {
        return std::string(override);
    }
    return "/dev/ttyS" + std::to_string(portNum - 1);
}

std::optional<int> PortNumForName(const std::string&) {
    return std::nullopt;
}

}  // namespace serial
