/*
 * Builds a port's name from its number, without a range check: 0 gives COM0.
 */
#include "DevicePath.h"

namespace vacomm {

std::string PortName(int portNum) {
    return "COM" + std::to_string(portNum);
}

}  // namespace vacomm
