// The 8-bit code page of everything the programs send or store: Windows-1251.
// The editors show Unicode; these routines are the only place where the two meet.
// Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The replacement for a character that has no Windows-1251 byte.
inline constexpr char kReplacement = '?';

// The Unicode character of a byte. Every byte has one: 0x98, undefined in Windows-1251,
// maps to U+0098 so that it survives a round trip.
char16_t ToUnicode(unsigned char byte);

// The byte of a Unicode character, if Windows-1251 has one (the inverse of ToUnicode).
std::optional<unsigned char> FromUnicode(char32_t character);

// The well-formed UTF-8 character that starts at pos (< utf8.size()): returns its length in
// bytes and puts the character in `character`, or returns 0 if none starts there. Overlong
// forms, encoded surrogates, values above U+10FFFF and cut sequences are not well-formed.
std::size_t DecodeUtf8(std::string_view utf8, std::size_t pos, char32_t& character);

// Whole strings. FromUtf16/FromUtf8 replace every character without a byte by kReplacement;
// a surrogate pair counts as one character. Line breaks are passed through unchanged.
std::u16string ToUtf16(const std::string& bytes);
std::string FromUtf16(const std::u16string& text);
std::string ToUtf8(const std::string& bytes);
std::string FromUtf8(const std::string& utf8);

}  // namespace codepage
