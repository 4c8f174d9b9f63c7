// The message of the serial component's error that an action raises.
#pragma once

#include <string>

#include "SerialPort.h"

template <typename F>
std::string ErrorOf(F&& action) {
    try {
        action();
    } catch (const SerialPortError& e) {
        return e.Message();
    }
    return "(no error)";
}
