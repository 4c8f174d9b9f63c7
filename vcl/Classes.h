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
// Only a regular file is read: a FIFO, socket, device or folder raises EFOpenError, and
// opening never waits for a writer.
std::string ReadFileBytes(const std::string& fileName,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Replaces the file's contents by the bytes, or creates the file.
//
// A new file, or a regular file with one link, owned by the saving user, in a folder that user
// may write, is replaced: the bytes go to a new file beside it, which takes its place only once
// every byte is on the disk, with the old one's permissions. Any other regular file (more
// links, another owner, a folder the user may not write, a symbolic link) is written in place,
// so that its links, owner and permissions stay: the old contents are read first, and put back
// if writing the new ones fails. Either way a failed save leaves the old contents.
//
// What is not a regular file (FIFO, socket, device, folder) is never opened for writing nor
// replaced: EFCreateError. Short writes raise EWriteError.
void SaveFileBytes(const std::string& fileName, const std::string& bytes);
