#include "ApplicationTexts.h"

#include "CodePage.h"

namespace {

// The last character of a UTF-8 text as a code point; 0 for an empty text. A broken end is
// shown as the replacement character, and counts as one.
char32_t LastCharacter(const std::string& utf8) {
    if (utf8.empty()) {
        return 0;
    }
    std::size_t start = utf8.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) {
        --start;
    }
    char32_t character = 0;
    if (codepage::DecodeUtf8(utf8, start, character) != utf8.size() - start) {
        return U'\uFFFD';
    }
    return character;
}

}  // namespace

std::string ApplicationTitleFor(const std::string& programPath) {
    // Windows hands the program its path with backslashes (and takes slashes too).
    std::string name = programPath.substr(programPath.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    // The program names are ASCII; other bytes are kept as they are.
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') {
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
        }
    }
    return name;
}

std::string ErrorDisplayText(const std::string& message) {
    return LastCharacter(message) > U'.' ? message + "." : message;
}

std::string OneLineText(const std::string& message) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string line;
    line.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0x0F];
        } else {
            line += c;
        }
    }
    return line;
}
