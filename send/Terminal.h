// The terminal that a person watching quillon-send reads: whether standard error is one, and
// writing to it. One file per system: TerminalPosix.cpp, TerminalWin32.cpp.
#pragma once

#include <string>

namespace sendtool {

enum class Written { All, Busy, Failed };

// Whether fd is a terminal: isatty on POSIX systems; on Windows a console (GetConsoleMode),
// not NUL, which the C runtime's isatty also calls a character device.
bool IsTerminal(int fd);

// Writes the UTF-8 text to the terminal fd, as far as it takes it at once: never waits for a
// terminal that is paused (Ctrl+S) or, on Windows, a console whose window has a selection.
// Busy when it took nothing or only part, Failed when it cannot be written any more.
Written WriteNow(int fd, const std::string& text);

// Writes the UTF-8 line and a line break to fd, waiting as long as that takes; a failure is
// ignored (nobody reads any more). On a Windows console the characters as they are, elsewhere
// on Windows the bytes with CR LF.
void WriteLine(int fd, const std::string& line);

}  // namespace sendtool
