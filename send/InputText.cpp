#include "InputText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CodePage.h"
#include "FileMessages.h"
#include "InputFile.h"
#include "Stream.h"
#include "SysUtils.h"
#include "TextFileRules.h"
#include "UploadRules.h"

namespace sendtool {

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
const char* const kTooLong = "Text exceeds memo capacity";
// Notepad and PowerShell begin a UTF-8 file with a byte-order mark: it names the encoding and
// is no character of the text.
const std::string kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string Utf8Of(char32_t c) {
    std::string utf8;
    const auto put = [&](char32_t value) { utf8.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: its top four bits are 2, the middle six 0x02, the low six 0x2C.
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return utf8;
}

// Characters that show nothing between quotes, or that would turn or break the line the note
// is on: spaces, C1 controls, line and paragraph separators, joiners, direction marks and
// overrides, invisible operators, variation selectors, the byte order mark, tags.
bool ShowsNothing(char32_t c) {
    const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    return in(0x80, 0x9F) || c == 0x034F || c == 0x061C || c == 0x1680 || in(0x180B, 0x180F) ||
           in(0x2000, 0x200F) || in(0x2028, 0x202F) || in(0x205F, 0x206F) || c == 0x3000 ||
           in(0xFE00, 0xFE0F) || c == 0xFEFF || in(0xFFF9, 0xFFFB) || in(0xE0000, 0xE0FFF);
}

// A replaced character as the note shows it: in quotes, or by its number.
std::string Shown(char32_t c) {
    if (ShowsNothing(c)) {
        char number[16];
        // Pads to four digits at least: 0x85 shows as U+0085, 0xE0001 as U+E0001. Eight digits
        // would still fit the buffer.
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        return number;
    }
    return "\"" + Utf8Of(c) + "\"";
}

// The file layer's message with the system's reason for the error.
std::string WithReason(const std::string& message, int error) {
    return message + " (" + std::strerror(error) + ")";
}

}  // namespace

std::optional<std::string> ReadInput(const std::string& file, std::size_t maxBytes,
                                     const std::function<bool(int fd)>& readable) {
    InputFile input(file);
    if (input.Fd() < 0) {
        throw Exception(WithReason(CannotOpenFileMessage(file), input.Error()));
    }
    std::string bytes;
    std::array<char, kReadChunkBytes> chunk{};
    // Goes on at exactly maxBytes, as only one byte more tells a text that is too long from one
    // that just fits.
    while (bytes.size() <= maxBytes) {
        if (!readable(input.Fd())) {
            return std::nullopt;
        }
        const long got = input.Read(chunk.data(), chunk.size());
        // Neither is a failure: the next turn asks readable again, and its wait keeps this loop
        // from spinning.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            // Saved first, as the call to readable may change errno.
            const int error = errno;
            // A read that a stop broke off (a Windows console's, at Ctrl+C) ends with the stop.
            if (!readable(input.Fd())) {
                return std::nullopt;
            }
            throw Exception(WithReason(StreamReadErrorMessage(), error));
        }
        if (got == 0) {
            break;
        }
        const auto end = chunk.begin() + got;
        const auto zero = std::find(chunk.begin(), end, '\0');
        bytes.append(chunk.begin(), zero);
        if (zero != end) {
            break;  // the text ends here; what follows is never read
        }
    }
    // The last chunk can overshoot: with maxBytes 10 and a first read of 4096 bytes, 11 are kept,
    // still one too many for the caller's check.
    if (bytes.size() > maxBytes + 1) {
        bytes.resize(maxBytes + 1);
    }
    return bytes;
}

std::string SignText(const std::string& input, bool utf8,
                     std::vector<codepage::Replacement>* replaced) {
    if (input.size() > stream::kMaxTextBytes) {
        throw Exception(kTooLong);
    }
    std::vector<codepage::Replacement> replacements;
    std::string text;
    if (utf8) {
        const bool marked = input.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0;
        const std::string characters = marked ? input.substr(kUtf8ByteOrderMark.size()) : input;
        text = textfile::EditorTextFromFileBytes(codepage::FromUtf8(characters, &replacements));
    } else {
        text = textfile::EditorTextFromFileBytes(input);
    }
    if (text.size() > stream::kMaxTextBytes) {
        throw Exception(kTooLong);
    }
    if (replaced != nullptr) {
        replaced->insert(replaced->end(), replacements.begin(), replacements.end());
    }
    return text;
}

std::optional<std::string> ReplacementNote(const std::vector<codepage::Replacement>& replaced) {
    if (replaced.empty()) {
        return std::nullopt;
    }
    std::vector<char32_t> noted;
    std::string list;
    bool more = false;
    for (const codepage::Replacement& r : replaced) {
        // A repeat is not listed again but still counts in the total: é, é, ß give "3 characters"
        // and two entries.
        if (std::find(noted.begin(), noted.end(), r.original) != noted.end()) {
            continue;
        }
        // Tested after the repeats are skipped, so the ellipsis appears only when there is a
        // further different character.
        if (noted.size() == kNotedReplacements) {
            more = true;
            break;
        }
        noted.push_back(r.original);
        const codepage::Fit fit = codepage::FitCharacter(r.original);
        list += (list.empty() ? "" : ", ") + Shown(r.original) + " → \"" +
                codepage::ToUtf8(std::string(fit.bytes, fit.length)) + "\"";
    }
    const std::size_t count = replaced.size();
    return std::to_string(count) + (count == 1 ? " character" : " characters") +
           " replaced to fit the sign: " + list + (more ? ", …" : "");
}

std::optional<std::string> CutWarning(std::size_t textLength) {
    const std::size_t shown = stream::kCharacterFrames;
    if (textLength <= shown) {
        return std::nullopt;
    }
    // With 509 frames, a text of 512 gives "the first 509 and not the last 3".
    return "the text has " + std::to_string(textLength) + " characters; the sign shows the first " +
           std::to_string(shown) + " and not the last " + std::to_string(textLength - shown);
}

}  // namespace sendtool
