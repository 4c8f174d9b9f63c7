// Whole files as bytes, and the errors of reading and writing them. File names are UTF-8.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "SysUtils.h"

// "Cannot open file <name>".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// "Cannot create file <name>".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// "Stream read error": the file was opened but reading it failed.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// "Stream write error": not all bytes could be written.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// The file's bytes from its start, at most maxBytes of them. Others may read the file meanwhile.
std::string ReadFileBytes(const std::string& fileName,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Replaces the file's contents by the bytes. They go to a new file beside it, which takes the
// file's place only once every byte is on the disk: a failed save leaves the old file as it was.
// The new file keeps the old one's permissions.
void SaveFileBytes(const std::string& fileName, const std::string& bytes);
