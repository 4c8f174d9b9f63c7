// The 8-bit code page of everything the programs send or store: Windows-1251.
// The editors show Unicode; these routines are the only place where the two meet.
// Plain C++: no Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codepage {

// The replacement for a character that has no Windows-1251 byte and no best fit.
inline constexpr char kReplacement = '?';

// What a replacement stands for where the input held no character: a byte of a broken UTF-8
// sequence, a lone UTF-16 surrogate. Its own fit is kReplacement.
inline constexpr char32_t kNoCharacter = U'\uFFFD';

// The Unicode character of a byte. Every byte has one: 0x98, undefined in Windows-1251,
// maps to U+0098 so that it survives a round trip.
char16_t ToUnicode(unsigned char byte);

// The byte of a Unicode character, if Windows-1251 has one (the inverse of ToUnicode).
std::optional<unsigned char> FromUnicode(char32_t character);

// The well-formed UTF-8 character that starts at pos (< utf8.size()): returns its length in
// bytes and puts the character in `character`, or returns 0 if none starts there. Overlong
// forms, encoded surrogates, values above U+10FFFF and cut sequences are not well-formed.
std::size_t DecodeUtf8(std::string_view utf8, std::size_t pos, char32_t& character);

// One character's form in the code page: its own byte, else its best fit (one or two bytes,
// BestFit.h), else kReplacement. `replaced` is false only for a character the code page has.
// A best fit is never a control byte: the C0 controls and DEL (CR and LF among them) keep their
// own bytes, as U+0098 keeps 0x98, and every other control, such as U+0085, is kReplacement.
struct Fit {
    char bytes[2];
    unsigned char length;
    bool replaced;
};
Fit FitCharacter(char32_t character);

// A character that a conversion did not carry as its own byte: where its bytes are in the
// result, how many, and the character (kNoCharacter for what was none).
struct Replacement {
    std::size_t offset;
    unsigned char length;
    char32_t original;

    bool operator==(const Replacement&) const = default;
};

// Whole strings. FromUtf16/FromUtf8 give each character its FitCharacter form, so a text of
// Windows-1251 characters comes out byte for byte; a surrogate pair counts as one character, a
// lone surrogate becomes kReplacement. When `replaced` is given, every replacement is appended
// to it in the order of the text.
std::u16string ToUtf16(const std::string& bytes);
std::string FromUtf16(const std::u16string& text, std::vector<Replacement>* replaced = nullptr);
std::string ToUtf8(const std::string& bytes);
std::string FromUtf8(const std::string& utf8, std::vector<Replacement>* replaced = nullptr);

}  // namespace codepage
