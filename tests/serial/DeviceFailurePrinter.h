// How a failed expectation shows a device failure: its code and text, not its bytes.
#pragma once

#include <ostream>

#include "SerialDevice.h"

namespace serial {

inline void PrintTo(const DeviceFailure& failure, std::ostream* out) {
    *out << "{" << failure.code << ", \"" << failure.text << "\"}";
}

}  // namespace serial
