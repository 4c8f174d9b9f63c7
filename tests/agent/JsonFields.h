// A field of a flat JSON object on one line, as signsim and the agent write them: enough for a
// test to read its own fixtures, not a JSON parser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace agenttest {

// Appends the UTF-8 form of the character.
inline void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The value of "name": a string unescaped, anything else (a number, null, an array) as it
// stands. Nothing when the line has no such field.
inline std::optional<std::string> JsonField(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t pos = line.find(key);
    if (pos == std::string::npos) {
        return std::nullopt;
    }
    pos += key.size();
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    if (pos >= line.size()) {
        return std::nullopt;
    }
    if (line[pos] != '"') {
        int depth = 0;
        std::size_t end = pos;
        for (; end < line.size(); ++end) {
            const char c = line[end];
            if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if ((c == ',' || c == '}') && depth == 0) {
                break;
            }
        }
        return line.substr(pos, end - pos);
    }
    std::string value;
    for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
        if (line[pos] != '\\') {
            value += line[pos];
            continue;
        }
        const char escaped = line[++pos];
        switch (escaped) {
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'u': {
                char32_t c = static_cast<char32_t>(std::stoul(line.substr(pos + 1, 4), nullptr, 16));
                pos += 4;
                if (c >= 0xD800 && c < 0xDC00 && line.compare(pos + 1, 2, "\\u") == 0) {
                    const auto low = static_cast<char32_t>(
                        std::stoul(line.substr(pos + 3, 4), nullptr, 16));
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    pos += 6;
                }
                AppendUtf8(value, c);
                break;
            }
            default:  // " \ /
                value += escaped;
        }
    }
    return value;
}

}  // namespace agenttest
