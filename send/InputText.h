// The text that quillon-send sends: read from a file or standard input and made what the
// loader's editor would hold.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CodePage.h"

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
// character as its Windows-1251 byte, else its best fit, else "?" (codepage::FitCharacter),
// with the same line breaks and cut, and a byte-order mark at the start left out; then every
// replacement is appended to `replaced` where given. Throws Exception "Text exceeds memo capacity"
// when the input or the text holds more than stream::kMaxTextBytes, as the loader's editor refuses
// it.
std::string SignText(const std::string& input, bool utf8,
                     std::vector<codepage::Replacement>* replaced = nullptr);

// The note for a UTF-8 text whose characters were not all carried as their own bytes: how many
// were replaced and, for the first kNotedReplacements different ones, by what, as
// "3 characters replaced to fit the sign: "é" → "e", "ß" → "ss", "😀" → "?"". A character that
// shows nothing or would move the text (a space, a control or format character) is named by
// its number (U+2009), a broken UTF-8 byte shown as "�". Nothing when none was replaced.
inline constexpr std::size_t kNotedReplacements = 5;
std::optional<std::string> ReplacementNote(const std::vector<codepage::Replacement>& replaced);

// The warning for a text longer than the 509 character frames: how many of its characters the
// sign will not show. Nothing for a text that fits.
std::optional<std::string> CutWarning(std::size_t textLength);

}  // namespace sendtool
