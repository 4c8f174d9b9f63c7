#include "TextFileRules.h"

namespace textfile {

std::string EditorTextFromFileBytes(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            text += "\r\n";
            ++i;
        } else if (c == '\r' || c == '\n') {
            text += "\r\n";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace textfile
