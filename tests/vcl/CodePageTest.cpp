/*
 * Checks the conversions between Windows-1251 bytes and Unicode in both directions. Single bytes
 * and characters go through ToUnicode and FromUnicode, whole strings through the UTF-8 and UTF-16
 * functions. Round trips show that nothing is lost, while the written-out tables show that the
 * characters are the right ones. The last tables cover malformed input, which must still give a
 * defined result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CodePage.h"

namespace {

using codepage::FromUnicode;
using codepage::FromUtf16;
using codepage::FromUtf8;
using codepage::ToUnicode;
using codepage::ToUtf16;
using codepage::ToUtf8;

// The bytes first..last in order.
std::string ByteRange(int first, int last) {
    std::string bytes;
    // The counter is an int because last may be 255: an unsigned char would wrap to 0 and the loop
    // would never end.
    for (int b = first; b <= last; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

// This also proves that no two bytes share a character, since FromUnicode could return only one of
// them.
TEST(CodePage, EveryByteRoundTrips) {
    for (int b = 0; b <= 255; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(FromUnicode(ToUnicode(byte)), std::optional<unsigned char>(byte)) << "byte " << b;
    }
}

TEST(CodePage, WholeStringsRoundTrip) {
    // One list serves both calls. FromUtf16 adds to what it is given, so the single check at the
    // end covers both conversions.
    const std::string all = ByteRange(1, 255);
    std::vector<codepage::Replacement> replaced;
    EXPECT_EQ(FromUtf8(ToUtf8(all), &replaced), all);
    EXPECT_EQ(FromUtf16(ToUtf16(all), &replaced), all);
    EXPECT_TRUE(replaced.empty());
}

TEST(CodePage, LowerHalfIsAscii) {
    // Starts at 0, so the comparison also shows that a zero byte does not end the text.
    const std::string ascii = ByteRange(0, 127);
    EXPECT_EQ(ToUtf8(ascii), ascii);
    for (int b = 0; b < 128; ++b) {
        EXPECT_EQ(ToUnicode(static_cast<unsigned char>(b)), static_cast<char16_t>(b));
    }
}

TEST(CodePage, UpperHalfAsText) {
    // Bytes 0x80 to 0xFF; 0x98 stands for itself, 0xA0 is a no-break space, 0xAD a soft hyphen.
    const std::string expected =
        "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
        "ђ‘’“”•–—\u0098™љ›њќћџ"
        "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
        "°±Ііґµ¶·ё№є»јЅѕї"
        "АБВГДЕЖЗИЙКЛМНОП"
        "РСТУФХЦЧШЩЪЫЬЭЮЯ"
        "абвгдежзийклмноп"
        "рстуфхцчшщъыьэюя";
    // Each row above has sixteen characters, so a byte's high digit picks the row and its low
    // digit the place: Ё, ninth in the third row, is 0xA8.
    EXPECT_EQ(ToUtf8(ByteRange(0x80, 0xFF)), expected);
}

struct Mapping {
    unsigned char byte;
    char16_t character;
};

class CodePageMapping : public testing::TestWithParam<Mapping> {};

// Names the pairs outright because a round trip alone would also pass if both directions had the
// same wrong character.
TEST_P(CodePageMapping, BothWays) {
    EXPECT_EQ(ToUnicode(GetParam().byte), GetParam().character);
    EXPECT_EQ(FromUnicode(GetParam().character), std::optional<unsigned char>(GetParam().byte));
}

INSTANTIATE_TEST_SUITE_P(Table, CodePageMapping,
                         testing::Values(Mapping{0x41, u'A'}, Mapping{0xC0, u'\u0410'},
                                         Mapping{0xFF, u'\u044F'}, Mapping{0xA8, u'\u0401'},
                                         Mapping{0xB8, u'\u0451'}, Mapping{0xB9, u'\u2116'},
                                         Mapping{0x88, u'\u20AC'}, Mapping{0xA0, u'\u00A0'},
                                         Mapping{0x98, u'\u0098'}, Mapping{0x96, u'\u2013'},
                                         Mapping{0xA5, u'\u0490'}, Mapping{0x0D, u'\r'},
                                         Mapping{0x0A, u'\n'}));

// Values that fit in a byte must not pass through unchanged: byte 0x97 is the em dash and 0xE9 is
// й, so U+0097 and U+00E9 have no byte here.
TEST(CodePage, CharactersWithoutAByte) {
    for (const char32_t c : {U'\u0080', U'\u0097', U'\u00E9', U'\u00FF', U'\u4E2D', U'\uFFFD',
                             U'\U0001F600', char32_t{0xD800}}) {
        EXPECT_EQ(FromUnicode(c), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

struct FromUtf8Case {
    const char* name;
    std::string utf8;
    std::string bytes;
};

class FromUtf8Table : public testing::TestWithParam<FromUtf8Case> {};

// A valid character without a fit gives one "?", however many bytes it took, but a broken sequence
// gives one for each byte. Decoding resumes at the very next byte: in "\xD0\xD0\x9F" the first
// 0xD0 becomes "?" and the other two still make П, 0xCF.
TEST_P(FromUtf8Table, GivesTheBytes) {
    EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FromUtf8Table,
    testing::Values(
        FromUtf8Case{"Empty", "", ""},
        FromUtf8Case{"Russian", "Привет, мир!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"},
        FromUtf8Case{"Signs", "Ё№€ё", "\xA8\xB9\x88\xB8"},
        FromUtf8Case{"LineBreaks", "a\r\nb\nc\rd", "a\r\nb\nc\rd"},
        FromUtf8Case{"EAcute", "caf\u00E9", "cafe"}, FromUtf8Case{"Chinese", "\u4E2D1", "?1"},
        FromUtf8Case{"EmojiIsOne", "a\U0001F600b", "a?b"},
        FromUtf8Case{"C1WithoutByte", "\u0080", "?"}, FromUtf8Case{"C1WithByte", "\u0098", "\x98"},
        FromUtf8Case{"StrayContinuation", "a\x80z", "a?z"}, FromUtf8Case{"ByteFF", "\xFF", "?"},
        FromUtf8Case{"TruncatedAtEnd", "a\xD0", "a?"},
        FromUtf8Case{"TruncatedThree",
                     "\xE2\x82"
                     "A",
                     "??A"},
        FromUtf8Case{"TruncatedEmoji", "\xF0\x9F\x98", "???"},
        FromUtf8Case{"Overlong", "\xC0\xAF", "??"},
        FromUtf8Case{"OverlongThree", "\xE0\x80\xAF", "???"},
        FromUtf8Case{"EncodedSurrogate", "\xED\xA0\x80", "???"},
        FromUtf8Case{"AboveUnicode", "\xF4\x90\x80\x80", "????"},
        FromUtf8Case{"Latin1Bytes", "\xC0\xFF", "??"},
        FromUtf8Case{"ValidAfterInvalid", "\xD0\xD0\x9F", "?\xCF"}),
    [](const testing::TestParamInfo<FromUtf8Case>& row) { return std::string(row.param.name); });

struct FromUtf16Case {
    const char* name;
    std::u16string text;
    std::string bytes;
};

class FromUtf16Table : public testing::TestWithParam<FromUtf16Case> {};

TEST_P(FromUtf16Table, GivesTheBytes) {
    EXPECT_EQ(FromUtf16(GetParam().text), GetParam().bytes);
}

// 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower ten,
// 0x200, to 0xDC00.
constexpr char16_t kHigh = 0xD83D;  // first half of U+1F600
constexpr char16_t kLow = 0xDE00;   // second half of U+1F600

INSTANTIATE_TEST_SUITE_P(
    Table, FromUtf16Table,
    testing::Values(FromUtf16Case{"Empty", u"", ""},
                    FromUtf16Case{"Russian", u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
                    FromUtf16Case{"Signs", u"Ё№€ё", "\xA8\xB9\x88\xB8"},
                    FromUtf16Case{"EAcute", u"\u00E9", "e"},
                    FromUtf16Case{"Chinese", u"\u4E2D", "?"},
                    FromUtf16Case{"PairIsOne", std::u16string{u'a', kHigh, kLow, u'b'}, "a?b"},
                    FromUtf16Case{"LoneHigh", std::u16string{u'a', kHigh, u'b'}, "a?b"},
                    FromUtf16Case{"LoneLow", std::u16string{kLow}, "?"},
                    FromUtf16Case{"HighAtEnd", std::u16string{u'a', kHigh}, "a?"},
                    FromUtf16Case{"SwappedPair", std::u16string{kLow, kHigh}, "??"}),
    [](const testing::TestParamInfo<FromUtf16Case>& row) { return std::string(row.param.name); });

// Each byte gives one UTF-16 unit; the line break keeps both its characters, and 0x98 becomes
// U+0098.
TEST(CodePage, ToUtf16OfCyrillicBytes) {
    EXPECT_EQ(ToUtf16("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\x98"), u"Привет\r\n\u0098");
}

}  // namespace
