// The message of ReadInput's failure for a file, for the tests of the systems' files.
#pragma once

#include <string>

#include "InputText.h"
#include "SysUtils.h"

namespace sendtest {

inline std::string ReadError(const std::string& file) {
    try {
        (void)sendtool::ReadInput(file, 100, [](int) { return true; });
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

}  // namespace sendtest
