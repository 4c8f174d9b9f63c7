#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdlib>

#include "Startup.h"

namespace sendtool {

namespace {

std::string Utf8(const wchar_t* wide) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

// A write to a pipe whose reader has gone fails with EPIPE on Windows: no signal to ignore.
std::vector<std::string> StartProgram(int, char**) {
    for (int fd = 0; fd <= 2; ++fd) {
        // A process started without one of its standard handles has none behind the C
        // runtime's descriptor (-2).
        if (::_get_osfhandle(fd) < 0) {
            const int null = ::_open("NUL", _O_RDWR | _O_NOINHERIT);
            if (null < 0 || (null != fd && (::_dup2(null, fd) != 0 || ::_close(null) != 0))) {
                std::_Exit(1);
            }
        }
    }
    // The C runtime's argv holds the arguments in the ANSI code page, which loses the
    // characters that it lacks: the wide command line has them all.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        std::_Exit(1);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace sendtool
