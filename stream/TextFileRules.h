// How a text file's bytes become the editor's text. Plain C++: no Qt, no I/O.
#pragma once

#include <string>

namespace textfile {

// The editor's text for a file's whole contents: it stops at the first zero byte, and every
// lone CR and every lone LF becomes a CR LF pair; everything else is kept byte for byte.
std::string EditorTextFromFileBytes(const std::string& bytes);

}  // namespace textfile
