// The messages of the file errors (Classes.h), in one place for each system's file layer and
// for quillon-send, which adds the system's reason to them. Plain C++: no Qt, no I/O.
#pragma once

#include <string>

// "Cannot open file <name>": EFOpenError.
std::string CannotOpenFileMessage(const std::string& fileName);

// "Cannot create file <name>": EFCreateError.
std::string CannotCreateFileMessage(const std::string& fileName);

// "Stream read error": EReadError.
std::string StreamReadErrorMessage();

// "Stream write error": EWriteError.
std::string StreamWriteErrorMessage();
