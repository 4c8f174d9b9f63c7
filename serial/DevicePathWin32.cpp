// Port numbers on Windows: the port's name in the device namespace. The prefix also reaches
// COM10 and up, which the plain name does not.
#include "DevicePath.h"

namespace serial {

std::optional<std::string> DevicePathForPort(int portNum) {
    if (portNum < 1) {
        return std::nullopt;
    }
    return "\\\\.\\" + PortName(portNum);
}

}  // namespace serial
