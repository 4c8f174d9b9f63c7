// A text file as Open gives it to the editor.
#pragma once

#include <cstddef>
#include <string>

// The editor's text for the file: its bytes up to the first zero byte, every line break made
// CR LF. Reads one byte past the capacity, enough for the editor to tell that a text does not
// fit (line breaks only grow it). Raises the file errors of reading.
//
// The file is read and its breaks made on a work thread: for a file of megabytes that takes
// long enough to hold up a running upload's ticks.
std::string OpenedText(const std::string& fileName, std::size_t capacity);
