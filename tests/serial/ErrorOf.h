// The message of the serial component's error that an action raises.
#pragma once

#include <string>

#include "VaComm.h"

template <typename F>
std::string ErrorOf(F&& action) {
    try {
        action();
    } catch (const EVaCommError& e) {
        return e.Message();
    }
    return "(no error)";
}
