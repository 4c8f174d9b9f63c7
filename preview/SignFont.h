// Where the preview's font is: the system's console font on Linux, as signsim reads it; the
// uncompressed copy beside the program on Windows, which has no console fonts. One file per
// system.
#pragma once

#include <string>

// The font file's path, UTF-8.
std::string SignFontPath();
