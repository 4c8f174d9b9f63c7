/*
 * Checks how Unicode text is fitted into Windows-1251 when a character has no byte there. FitTable
 * pins single characters, and two sweeps over all code points hold FitCharacter and the BestFit
 * table to general rules, with FromUnicode deciding which characters have a byte of their own. The
 * conversion tests then run whole UTF-8 and UTF-16 strings and compare both the bytes and the list
 * of replacements. Hex and PrintTo serve only to make failures readable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BestFit.h"
#include "CodePage.h"

namespace {

// Pads to four digits but lets longer values through: U+00E9, U+1F600. Even eight digits, with the
// prefix and the terminator, take 11 of the 16 characters.
std::string Hex(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

}  // namespace

namespace codepage {

// Has to be in namespace codepage: GoogleTest finds PrintTo by argument-dependent lookup, which
// searches the namespace of Replacement and would miss one in the unnamed namespace. With it, a
// failed comparison shows entries like {2, 1, U+00FC}.
void PrintTo(const Replacement& r, std::ostream* out) {
    *out << "{" << r.offset << ", " << int{r.length} << ", " << Hex(r.original) << "}";
}

}  // namespace codepage

namespace {

using codepage::FitCharacter;
using codepage::FromUnicode;
using codepage::FromUtf16;
using codepage::FromUtf8;
using codepage::Replacement;

// Uses the length rather than a terminator, so the fit of U+0000 is a string of one zero byte and
// not an empty one.
std::string BytesOf(const codepage::Fit& fit) {
    return std::string(fit.bytes, fit.length);
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits. The bytes are a std::string because the "Nul" row expects a zero byte, which a plain
// C string would lose.
struct FitCase {
    const char* name;
    char32_t character;
    std::string bytes;  // Windows-1251
    bool replaced;
};

class FitTable : public testing::TestWithParam<FitCase> {};

// The flag tells a character's own byte from a substitute: Ё gives 0xA8 and false, ß gives "ss"
// and true. The "?" for a character with no fit counts as replaced too.
TEST_P(FitTable, GivesTheBytes) {
    const codepage::Fit fit = FitCharacter(GetParam().character);
    EXPECT_EQ(BytesOf(fit), GetParam().bytes);
    EXPECT_EQ(fit.replaced, GetParam().replaced);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, FitTable,
    testing::Values(
        // Letters with diacritics lose them, by Unicode's decomposition.
        FitCase{"EAcute", U'é', "e", true},
        FitCase{"UDiaeresis", U'ü', "u", true},
        FitCase{"NTilde", U'ñ', "n", true},
        FitCase{"ODoubleAcute", U'ő', "o", true},
        FitCase{"CapitalARing", U'Å', "A", true},
        FitCase{"SCaronCapital", U'Š', "S", true},
        FitCase{"DzCaronTwoLetters", U'ǆ', "dz", true},
        // ...and a Cyrillic letter keeps the base letter that the code page has.
        FitCase{"CyrillicODiaeresis", U'ӧ', "\xEE", true},
        FitCase{"CyrillicIeGrave", U'ѐ', "\xE5", true},
        FitCase{"CyrillicZheBreve", U'Ӂ', "\xC6", true},
        FitCase{"CyrillicShortIOwn", U'й', "\xE9", false},
        FitCase{"CyrillicIoOwn", U'Ё', "\xA8", false},
        // Letters that Unicode does not decompose have rows of their own.
        FitCase{"LStroke", U'ł', "l", true},
        FitCase{"CapitalLStroke", U'Ł', "L", true},
        FitCase{"OSlash", U'ø', "o", true},
        FitCase{"CapitalOSlash", U'Ø', "O", true},
        FitCase{"OSlashAcute", U'ǿ', "o", true},
        FitCase{"DStroke", U'đ', "d", true},
        FitCase{"CapitalDStroke", U'Đ', "D", true},
        FitCase{"SharpS", U'ß', "ss", true},
        FitCase{"CapitalSharpS", U'ẞ', "SS", true},
        FitCase{"HStroke", U'ħ', "h", true},
        FitCase{"DotlessI", U'ı', "i", true},
        FitCase{"TStroke", U'ŧ', "t", true},
        FitCase{"Ae", U'æ', "ae", true},
        FitCase{"CapitalAe", U'Æ', "AE", true},
        FitCase{"Oe", U'œ', "oe", true},
        FitCase{"CapitalOe", U'Œ', "OE", true},
        FitCase{"Thorn", U'þ', "th", true},
        FitCase{"Eth", U'ð', "d", true},
        FitCase{"LMiddleDotDecomposes", U'ŀ', "l\xB7", true},
        // Quotes: the code page's own kept, the others straight.
        FitCase{"LowDoubleOwn", U'„', "\x84", false},
        FitCase{"LeftDoubleOwn", U'“', "\x93", false},
        FitCase{"RightDoubleOwn", U'”', "\x94", false},
        FitCase{"LeftSingleOwn", U'‘', "\x91", false},
        FitCase{"RightSingleOwn", U'’', "\x92", false},
        FitCase{"LowSingleOwn", U'‚', "\x82", false},
        FitCase{"GuillemetsOwn", U'«', "\xAB", false},
        FitCase{"ReversedDouble", U'‟', "\"", true},
        FitCase{"ReversedSingle", U'‛', "'", true},
        FitCase{"Prime", U'′', "'", true},
        FitCase{"DoublePrime", U'″', "\"", true},
        FitCase{"ModifierApostrophe", U'ʼ', "'", true},
        FitCase{"FullwidthQuote", U'＂', "\"", true},
        // Dashes and minus signs: the code page's en and em dash kept, the others fitted.
        FitCase{"EnDashOwn", U'–', "\x96", false},
        FitCase{"EmDashOwn", U'—', "\x97", false},
        FitCase{"Hyphen", U'‐', "-", true},
        FitCase{"NonBreakingHyphen", U'‑', "-", true},
        FitCase{"FigureDash", U'‒', "-", true},
        FitCase{"Minus", U'−', "-", true},
        FitCase{"HorizontalBar", U'―', "\x97", true},
        FitCase{"TwoEmDash", U'⸺', "\x97", true},
        FitCase{"SmallEmDash", U'﹘', "\x97", true},
        // Ellipses: the code page's own kept; others as it, or as dots where they fit.
        FitCase{"EllipsisOwn", U'…', "\x85", false},
        FitCase{"MidlineEllipsis", U'⋯', "\x85", true},
        FitCase{"VerticalEllipsis", U'︙', "\x85", true},
        FitCase{"TwoDotLeader", U'‥', "..", true},
        // Spaces: the no-break space kept, every other one a space.
        FitCase{"NoBreakSpaceOwn", U'\u00A0', "\xA0", false},
        FitCase{"ThinSpace", U'\u2009', " ", true},
        FitCase{"EnSpace", U'\u2002', " ", true},
        FitCase{"EmSpace", U'\u2003', " ", true},
        FitCase{"NarrowNoBreakSpace", U'\u202F', " ", true},
        FitCase{"IdeographicSpace", U'\u3000', " ", true},
        // Compatibility forms: ligatures, superscripts, wide and styled letters, units.
        FitCase{"LigatureFi", U'ﬁ', "fi", true},
        FitCase{"SuperscriptTwo", U'²', "2", true},
        FitCase{"FullwidthA", U'Ａ', "A", true},
        FitCase{"DegreeCelsius", U'℃', "\xB0" "C", true},
        FitCase{"MathematicalBoldA", U'\U0001D400', "A", true},
        // Controls keep their own bytes; CR and LF pass as they are.
        FitCase{"Nul", U'\0', std::string(1, '\0'), false},
        FitCase{"Cr", U'\r', "\r", false},
        FitCase{"Lf", U'\n', "\n", false},
        FitCase{"Tab", U'\t', "\t", false},
        FitCase{"Delete", U'\x7F', "\x7F", false},
        FitCase{"C1Undefined98", U'\u0098', "\x98", false},
        // Everything else stays "?".
        FitCase{"Emoji", U'\U0001F600', "?", true},
        FitCase{"Cjk", U'中', "?", true},
        FitCase{"LoneCombiningAcute", U'\u0301', "?", true},
        FitCase{"C1NextLine", U'\u0085', "?", true},
        FitCase{"ZeroWidthSpace", U'\u200B', "?", true},
        FitCase{"LineSeparator", U'\u2028', "?", true},
        FitCase{"NotEqualIsNotEquals", U'≠', "?", true},
        FitCase{"SpacingDiaeresisIsNoSpace", U'¨', "?", true},
        FitCase{"GreekAlpha", U'α', "?", true},
        FitCase{"CyrillicSchwa", U'ә', "?", true},
        FitCase{"ReplacementCharacter", U'\uFFFD', "?", true},
        FitCase{"Surrogate", char32_t{0xD800}, "?", true},
        FitCase{"AboveUnicode", char32_t{0x110000}, "?", true}),
    [](const testing::TestParamInfo<FitCase>& row) { return std::string(row.param.name); });
// clang-format on

bool IsControlByte(unsigned char byte) {
    // 0x98 belongs here because the code page has no printable character for it; it stands for the
    // control U+0098. The other bytes from 0x80 up are not controls in Windows-1251, although the
    // same values are in Unicode: 0x85 is the ellipsis.
    return byte < 0x20 || byte == 0x7F || byte == 0x98;
}

// Every code point: a character of the code page is its own byte; any other one or two bytes,
// none of them a control byte, and a surrogate "?".
TEST(FitCharacter, EveryCodePoint) {
    // Goes through the surrogates as well, since a char32_t can hold them. The checks are ASSERTs,
    // so that the first wrong code point ends the test and is named by Hex, instead of a fault in
    // the table printing thousands of failures.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const codepage::Fit fit = FitCharacter(c);
        // Comes first because the length bounds the reads of fit.bytes below.
        ASSERT_TRUE(fit.length == 1 || fit.length == 2) << Hex(c);
        // The characters with a byte leave the loop here, since the control characters among them
        // do give control bytes. The check for control bytes below is for substitutes alone: a
        // replaced character must not bring a line break or a zero byte into the text.
        if (const std::optional<unsigned char> own = FromUnicode(c)) {
            ASSERT_FALSE(fit.replaced) << Hex(c);
            ASSERT_EQ(BytesOf(fit), std::string(1, static_cast<char>(*own))) << Hex(c);
            continue;
        }
        ASSERT_TRUE(fit.replaced) << Hex(c);
        for (unsigned char i = 0; i < fit.length; ++i) {
            ASSERT_FALSE(IsControlByte(static_cast<unsigned char>(fit.bytes[i]))) << Hex(c);
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            ASSERT_EQ(BytesOf(fit), "?") << Hex(c);
        }
    }
}

// The table names only characters without a byte, and fits made of characters with one: a fit
// never turns into "?" on its way to bytes.
TEST(BestFit, RowsFitIntoTheCodePage) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // An empty result means that the table has no row for the character. That is no failure,
        // as most code points have none.
        const std::u16string_view fit = codepage::BestFit(c);
        if (fit.empty()) {
            continue;
        }
        ASSERT_FALSE(FromUnicode(c).has_value()) << Hex(c);
        // Counts UTF-16 units, and the loop below looks up each unit alone. A row therefore cannot
        // hold a surrogate pair, because neither half has a byte. With one byte for each unit, the
        // limit of two agrees with the one or two bytes that FitCharacter may give.
        ASSERT_LE(fit.size(), 2u) << Hex(c);
        for (const char16_t part : fit) {
            ASSERT_TRUE(FromUnicode(part).has_value()) << Hex(c);
        }
    }
}

// Offset and length in a replacement count bytes of the converted text, not of the UTF-8 input. In
// the "Mixed" row ü becomes the "u" at offset 2, ß the "ss" at 3 with length 2, and so é is found
// at 13. Characters with their own byte, such as the dash and the quotes, shift the offsets but
// are not listed.
struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string bytes;  // Windows-1251
    std::vector<Replacement> replacements;
};

class ConversionTable : public testing::TestWithParam<ConversionCase> {};

// Compares the list as well as the bytes: a wrong offset or a missing entry would leave the text
// itself correct.
TEST_P(ConversionTable, FromUtf8SaysWhatItReplaced) {
    std::vector<Replacement> replaced;
    EXPECT_EQ(FromUtf8(GetParam().utf8, &replaced), GetParam().bytes);
    EXPECT_EQ(replaced, GetParam().replacements);
}

// Stands as the original where the input held no character at all. In "BrokenSequenceByteByByte"
// each undecodable byte gives its own "?" and its own entry, at offsets 1, 2 and 4.
constexpr char32_t kNone = codepage::kNoCharacter;

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\xB9" and "1" written together would be read as the single value 0xB91, and the "cafe"
// after "\x93" would be swallowed in the same way.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionTable,
    testing::Values(ConversionCase{"Empty", "", "", {}},
                    ConversionCase{"Windows1251Text",
                                   "Привет, «мир» — №1…\r\n",
                                   "\xCF\xF0\xE8\xE2\xE5\xF2, \xAB\xEC\xE8\xF0\xBB \x97 \xB9"
                                   "1\x85\r\n",
                                   {}},
                    ConversionCase{
                        "Mixed",
                        "Grüße — “café” … 😀",
                        "Gr"
                        "usse \x97 \x93"
                        "cafe\x94 \x85 ?",
                        {{2, 1, U'ü'}, {3, 2, U'ß'}, {13, 1, U'é'}, {18, 1, U'\U0001F600'}}},
                    ConversionCase{"BrokenSequenceByteByByte",
                                   "a\xE2\x82"
                                   "b\xFF",
                                   "a??b?",
                                   {{1, 1, kNone}, {2, 1, kNone}, {4, 1, kNone}}}),
    [](const testing::TestParamInfo<ConversionCase>& row) { return std::string(row.param.name); });

TEST(FromUtf16, SaysWhatItReplaced) {
    // U+1D400 as a surrogate pair, then a lone high surrogate.
    const std::u16string text{u'ß', 0xD835, 0xDC00, u'Я', 0xD835, u'x'};
    // The list starts with an entry that the call must leave alone, which shows that FromUtf16
    // appends and does not clear. The new offsets still start at 0, counted from the beginning of
    // this call's text and not from what the list held.
    std::vector<Replacement> replaced{{99, 1, U'z'}};
    EXPECT_EQ(FromUtf16(text, &replaced), "ssA\xDF?x");
    // The output is s, s, A, 0xDF, ?, x at offsets 0 to 5. The surrogate pair counts as one
    // character and gives one entry at 2; Я has its own byte at 3 and gives none; the lone half at
    // 4 has no character to name.
    const std::vector<Replacement> expected{
        {99, 1, U'z'}, {0, 2, U'ß'}, {2, 1, U'\U0001D400'}, {4, 1, kNone}};
    EXPECT_EQ(replaced, expected);
}

}  // namespace
