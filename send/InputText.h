// The text that quillon-send sends: read from a file or standard input and made what the
// loader's editor would hold.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace sendtool {

// The bytes of a file (standard input for "" or "-") as they are there (InputFile.h), up to
// the first zero byte, at most maxBytes + 1 of them, so that the caller can tell a text that is
// too long. Throws Exception "Cannot open file <name> (<reason>)" or "Stream read error
// (<reason>)". Before each read, and after one that failed, it calls readable(fd), which waits
// until the descriptor can be read; when that returns false, ReadInput gives up and returns
// nothing.
std::optional<std::string> ReadInput(const std::string& file, std::size_t maxBytes,
                                     const std::function<bool(int fd)>& readable);

// The editor's text for the input: by default the bytes as the loader opens a text file
// (Windows-1251, a lone CR or LF made CR LF, cut at the first zero byte); for UTF-8 each
// character as its Windows-1251 byte, "?" where the code page has none, with the same line
// breaks and cut. Throws Exception "Text exceeds memo capacity" when the input or the text
// holds more than stream::kMaxTextBytes, as the loader's editor refuses it.
std::string SignText(const std::string& input, bool utf8);

// The warning for a text longer than the 509 character frames: how many of its characters the
// sign will not show. Nothing for a text that fits.
std::optional<std::string> CutWarning(std::size_t textLength);

}  // namespace sendtool
