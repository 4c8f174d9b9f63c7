/*
 * Forms a port's name from its number, without checking the range.
 */
#include "DevicePath.h"

namespace serial {

std::string PortName(int portNum) {
    return "COM" + std::to_string(portNum);
}

}  // namespace serial
