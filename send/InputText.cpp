#include "InputText.h"

#include <algorithm>
#include <array>
#include <cerrno>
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
    while (bytes.size() <= maxBytes) {
        if (!readable(input.Fd())) {
            return std::nullopt;
        }
        const long got = input.Read(chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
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
    if (bytes.size() > maxBytes + 1) {
        bytes.resize(maxBytes + 1);
    }
    return bytes;
}

std::string SignText(const std::string& input, bool utf8) {
    if (input.size() > stream::kMaxTextBytes) {
        throw Exception(kTooLong);
    }
    std::string text = textfile::EditorTextFromFileBytes(utf8 ? codepage::FromUtf8(input) : input);
    if (text.size() > stream::kMaxTextBytes) {
        throw Exception(kTooLong);
    }
    return text;
}

std::optional<std::string> CutWarning(std::size_t textLength) {
    const std::size_t shown = stream::kCharacterFrames;
    if (textLength <= shown) {
        return std::nullopt;
    }
    return "the text has " + std::to_string(textLength) + " characters; the sign shows the first " +
           std::to_string(shown) + " and not the last " + std::to_string(textLength - shown);
}

}  // namespace sendtool
