/*
 * Decides whether a payload may become the sign's text, with the cheap tests first: emptiness,
 * then size, then one pass over the characters that ends at the first bad one.
 */
#include "PayloadCheck.h"

#include <cstdio>

#include "CodePage.h"

namespace agent {

namespace {

std::string Hex(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

bool IsTextControl(char32_t character) {
    return character == U'\t' || character == U'\n' || character == U'\r';
}

}  // namespace

std::optional<std::string> PayloadRefusal(std::string_view payload) {
    if (payload.empty()) {
        return "the text is empty";
    }
    if (payload.size() > kMaxPayloadBytes) {
        return "the text has " + std::to_string(payload.size()) + " bytes, more than the " +
               std::to_string(kMaxPayloadBytes) + " taken";
    }
    for (std::size_t pos = 0; pos < payload.size();) {
        char32_t character = 0;
        const std::size_t length = codepage::DecodeUtf8(payload, pos, character);
        if (length == 0) {
            // pos counts from 0, the message from 1: a stray 0xFF after "AB" stands at pos 2 and
            // is reported as byte 3 (0xFF).
            return "the text is not UTF-8: byte " + std::to_string(pos + 1) + " (" +
                   Hex(static_cast<unsigned char>(payload[pos])) + ") starts no character";
        }
        // No value above 0x7F gets in here, so the cast to one byte for Hex loses nothing.
        if ((character < 0x20 || character == 0x7F) && !IsTextControl(character)) {
            return "the text is binary data: byte " + std::to_string(pos + 1) + " is the control " +
                   "character " + Hex(static_cast<unsigned char>(character));
        }
        pos += length;
    }
    return std::nullopt;
}

}  // namespace agent
