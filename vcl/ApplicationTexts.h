// Texts of the application object: its title and what the standard error display shows.
// Plain C++: no Qt.
#pragma once

#include <string>

// The application's title for a program file: the file's name without its folder (after the
// last slash or backslash), cut at its first full stop, every character after the first in lower
// case ("/opt/LOADER.EXE" and "C:\\Tools\\LOADER.EXE" give "Loader").
std::string ApplicationTitleFor(const std::string& programPath);

// The message as the error display shows it: a full stop is added when the message's last
// character has a code above that of the full stop. Messages are UTF-8.
std::string ErrorDisplayText(const std::string& message);

// The message as a command-line program prints it, on one line: each control character (a line
// break, a tab, an escape …) written as \n, \r, \t or \xNN, so that a device path or a file name
// holding one cannot break the line or forge another one. Everything else is kept.
std::string OneLineText(const std::string& message);
