// Port numbers on Windows: the port's name in the device namespace. The prefix also reaches
// COM10 and up, which the plain name does not.
#include <cctype>
#include <climits>

#include "DevicePath.h"

namespace serial {

std::optional<std::string> DevicePathForPort(int portNum) {
    if (portNum < 1) {
        return std::nullopt;
    }
    return "\\\\.\\" + PortName(portNum);
}

std::optional<int> PortNumForName(const std::string& name) {
    const std::string prefix = "COM";
    if (name.size() <= prefix.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The C locale's: ASCII letters only.
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) {
            return std::nullopt;
        }
    }
    long long number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + (name[i] - '0');
        if (number > INT_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<int>(number);
}

}  // namespace serial
