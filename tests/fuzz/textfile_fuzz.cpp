// A file's bytes as the editor's text: reading the result again changes nothing, nothing after a
// zero byte counts, every line break is a CR LF pair, and every other byte is kept in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TextFileRules.h"

namespace {

std::string WithoutLineBreaks(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            kept.push_back(c);
        }
    }
    return kept;
}

// A CR LF pair is one line break, and so is a CR or an LF on its own.
std::size_t LineBreaks(const std::string& bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 2, "\r\n") == 0) {
            ++i;
            ++count;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            ++count;
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = textfile::EditorTextFromFileBytes(bytes);

    if (textfile::EditorTextFromFileBytes(text) != text) {
        std::abort();
    }
    const std::string beforeZero = bytes.substr(0, bytes.find('\0'));
    if (textfile::EditorTextFromFileBytes(beforeZero) != text) {
        std::abort();
    }
    if (text.find('\0') != std::string::npos) {
        std::abort();
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crWithoutLf = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        const bool lfWithoutCr = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        if (crWithoutLf || lfWithoutCr) {
            std::abort();
        }
    }
    if (WithoutLineBreaks(text) != WithoutLineBreaks(beforeZero)) {
        std::abort();
    }
    if (text.size() != WithoutLineBreaks(beforeZero).size() + 2 * LineBreaks(beforeZero)) {
        std::abort();
    }
    return 0;
}
