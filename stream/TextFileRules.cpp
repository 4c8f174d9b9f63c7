#include "TextFileRules.h"

#include <algorithm>

namespace textfile {

namespace {

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

std::string EditorTextFromFileBytes(const std::string& bytes) {
    const std::size_t end = std::min(bytes.size(), bytes.find('\0'));
    std::string text;
    text.reserve(end);
    // Whole runs between line breaks at a time: a file can be the editor's 16 MiB.
    for (std::size_t i = 0; i < end;) {
        const auto stop = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(end), IsBreak);
        const auto next = static_cast<std::size_t>(stop - bytes.begin());
        text.append(bytes, i, next - i);
        if (next == end) {
            break;
        }
        text += "\r\n";
        i = next + (bytes[next] == '\r' && next + 1 < end && bytes[next + 1] == '\n' ? 2 : 1);
    }
    return text;
}

}  // namespace textfile
