// A path as the user reads it. Qt's dialogs give paths with '/', which Windows accepts, but a
// Windows user reads and types '\': what is shown uses the system's own separator, while the
// path that is opened stays as it came.
#pragma once

#include <string>

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// The path with every '/' as `separator`.
std::string ShownPath(std::string path, char separator = kNativeSeparator);
