/*
 * Converts text between Windows-1251 bytes and UTF-8 or UTF-16. Both directions rest on one table
 * for the upper half, read by index towards Unicode and searched by value towards bytes, while
 * ASCII passes unchanged. Towards bytes, the input is first cut into whole characters; each is
 * then fitted to one or two bytes and appended, and that last step also records replacements.
 * Input that holds no character skips the fitting and goes in as the fixed replacement.
 */
#include "CodePage.h"

#include <array>
#include <cstddef>

#include "BestFit.h"

namespace codepage {

namespace {

// Windows-1251, bytes 0x80 to 0xFF, eight to a line; the lower half is ASCII.
// clang-format off
constexpr std::array<char16_t, 128> kUpperHalf{
    // 0x80
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    // 0x90; 0x98 is undefined in the code page and kept as U+0098
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    // 0xA0
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
    // 0xC0 to 0xFF: А to я in alphabetical order
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',
};
// clang-format on

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// The lead byte fixes the length and the range of the second byte; each further byte adds six
// bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9. The output parameter is
// written only on success.
std::size_t DecodeUtf8(std::string_view utf8, std::size_t pos, char32_t& character) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = at(pos);
    std::size_t length = 0;
    char32_t value = 0;
    // Narrowing the second byte's range is enough to refuse overlong forms, surrogates and values
    // above U+10FFFF, so the finished value needs no check.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) {
            // E0 9F BF would be U+07FF, which fits in two bytes.
            secondMin = 0xA0;
        } else if (lead == 0xED) {
            // ED A0 80 would be U+D800, the first surrogate.
            secondMax = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) {
            // F0 8F BF BF would be U+FFFF, which fits in three bytes.
            secondMin = 0x90;
        } else if (lead == 0xF4) {
            // F4 90 80 80 would be U+110000, one past the last character.
            secondMax = 0x8F;
        }
    } else {
        return 0;
    }
    // Must come before the reads below, as indexing a string_view checks no bounds.
    if (pos + length > utf8.size()) {
        return 0;
    }
    if (at(pos + 1) < secondMin || at(pos + 1) > secondMax) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(at(pos + i))) {
            return 0;
        }
        value = (value << 6) | (at(pos + i) & 0x3Fu);
    }
    character = value;
    return length;
}

namespace {

// Three bytes are enough for a char16_t; U+20AC becomes E2 82 AC. Surrogates are not handled here,
// and the table behind ToUnicode holds none.
void AppendUtf8(std::string& out, char16_t character) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    const unsigned c = character;
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr Fit kNoFit{{kReplacement, 0}, 1, true};

void Append(std::string& bytes, const Fit& fit, char32_t original,
            std::vector<Replacement>* replaced) {
    if (fit.replaced && replaced != nullptr) {
        // Recorded before the bytes are appended, while the size is still the offset at which the
        // replacement will start.
        replaced->push_back(Replacement{bytes.size(), fit.length, original});
    }
    bytes.append(fit.bytes, fit.length);
}

}  // namespace

char16_t ToUnicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char16_t>(byte) : kUpperHalf[byte - 0x80u];
}

// Searches the table from its start, so the index gives the byte: U+0410 stands at index 64 and
// yields 0xC0. The result inverts ToUnicode as long as the table lists no character twice.
std::optional<unsigned char> FromUnicode(char32_t character) {
    if (character < 0x80) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::u16string ToUtf16(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        text.push_back(ToUnicode(static_cast<unsigned char>(byte)));
    }
    return text;
}

// The character's own byte is tried first, so a best fit can never displace a character that the
// code page has.
Fit FitCharacter(char32_t character) {
    if (const std::optional<unsigned char> byte = FromUnicode(character)) {
        return Fit{{static_cast<char>(*byte), 0}, 1, false};
    }
    const std::u16string_view fit = BestFit(character);
    if (fit.empty()) {
        return kNoFit;
    }
    // Fit has room for two bytes, so BestFit must not return more than two characters. With one,
    // the second byte stays 0 and the length keeps it out of the output.
    Fit result{{0, 0}, static_cast<unsigned char>(fit.size()), true};
    for (std::size_t i = 0; i < fit.size(); ++i) {
        result.bytes[i] = static_cast<char>(FromUnicode(fit[i]).value_or(kReplacement));
    }
    return result;
}

std::string FromUtf16(const std::u16string& text, std::vector<Replacement>* replaced) {
    std::string bytes;
    // Only a first estimate: a single unit such as ß can give two bytes, and the string then
    // grows.
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            const char32_t character =
                0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            // Steps over the low half, which would otherwise be met again as a lone surrogate.
            ++i;
            Append(bytes, FitCharacter(character), character, replaced);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Consumes one unit only, so an ordinary character after a lone high surrogate is
            // still converted.
            Append(bytes, kNoFit, kNoCharacter, replaced);
        } else {
            Append(bytes, FitCharacter(unit), unit, replaced);
        }
    }
    return bytes;
}

std::string ToUtf8(const std::string& bytes) {
    std::string utf8;
    // Two bytes hold any character below U+0800, Cyrillic included; those above, such as the euro
    // sign, take three and may make the string grow.
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        AppendUtf8(utf8, ToUnicode(static_cast<unsigned char>(byte)));
    }
    return utf8;
}

// A byte that does not start a well-formed sequence becomes one kReplacement and decoding
// goes on at the next byte, so a broken sequence gives one kReplacement per byte. No result is
// longer than the input: a fit of two bytes comes from a sequence of two bytes or more.
std::string FromUtf8(const std::string& utf8, std::vector<Replacement>* replaced) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8(utf8, pos, character);
        if (length == 0) {
            Append(bytes, kNoFit, kNoCharacter, replaced);
            ++pos;
        } else {
            Append(bytes, FitCharacter(character), character, replaced);
            pos += length;
        }
    }
    return bytes;
}

}  // namespace codepage
