/*
 * Checks font loading on two kinds of input: the installed console font, compared glyph by glyph,
 * and small PSF1 and PSF2 images built byte by byte in memory. The builders write a header, glyph
 * rows and a Unicode table, and their arguments let a test change one property of the image at a
 * time. Lookups go by Windows-1251 byte, so they exercise the whole way from that byte through the
 * Unicode table to the rows. Refusals are compared by their exact message.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Font.h"

namespace signsim {
namespace {

using Glyph = Font::Glyph;

// The font signsim reads by default; scripts/install-deps.sh installs it.
const std::string kConsoleFont = kDefaultFontPath;

struct GlyphCase {
    const char* name;
    unsigned char byte;
    Glyph rows;
    // Needed beside the rows because a blank glyph is not a missing one: 0x20 expects all-zero
    // rows and true, 0x0D expects the fallback and false.
    bool covered;
};

class ConsoleFontTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ConsoleFontTest, MapsWindows1251ToItsGlyphs) {
    // Throws, and so fails the test, when the default font is not installed.
    const Font font = LoadFontFile(kConsoleFont);
    EXPECT_EQ(font.GlyphOf(GetParam().byte), GetParam().rows);
    EXPECT_EQ(font.Covers(GetParam().byte), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, ConsoleFontTest,
    ::testing::Values(
        GlyphCase{"LatinA", 0x41, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}, true},
        GlyphCase{"CyrillicZhe", 0xC6, {0xD6, 0xD6, 0x7C, 0x10, 0x7C, 0xD6, 0xD6, 0x00}, true},
        GlyphCase{"CyrillicShortI", 0xE9, {0x38, 0x10, 0xC6, 0xC6, 0xDE, 0xF6, 0xC6, 0x00}, true},
        GlyphCase{"CyrillicPe", 0xCF, {0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}, true},
        GlyphCase{"CyrillicEf", 0xD4, {0x10, 0x7C, 0xD6, 0xD6, 0xD6, 0x7C, 0x10, 0x10}, true},
        GlyphCase{"Numero", 0xB9, {0x1E, 0x9E, 0xD8, 0xFA, 0xD8, 0xD8, 0xD8, 0x00}, true},
        GlyphCase{"EllipsisDrawnHere", 0x85, {0, 0, 0, 0, 0, 0xDB, 0xDB, 0}, true},
        GlyphCase{"Blank", 0x20, {0, 0, 0, 0, 0, 0, 0, 0}, true},
        GlyphCase{"CarriageReturn", 0x0D, Font::kFallback, false},
        GlyphCase{"Undefined98", 0x98, Font::kFallback, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ConsoleFontTest, CoversEveryPrintableWindows1251Byte) {
    const Font font = LoadFontFile(kConsoleFont);
    std::vector<int> missing;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (!font.Covers(static_cast<unsigned char>(byte))) {
            missing.push_back(byte);
        }
    }
    // DEL is a control character; 0x98 has no character at all.
    EXPECT_EQ(missing, (std::vector<int>{0x7F, 0x98}));
}

// Least significant byte first on any host: 0x864AB572 becomes 72 B5 4A 86.
void Put32(std::string& data, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void Put16(std::string& data, std::uint16_t value) {
    data.push_back(static_cast<char>(value & 0xFF));
    data.push_back(static_cast<char>(value >> 8));
}

// Both glyphs leave the two lowest bits of every row clear, so they fit the six columns that the
// PSF2 image declares.
constexpr Glyph kFirst = {0x10, 0x28, 0x44, 0x7C, 0x44, 0x44, 0x00, 0x00};
constexpr Glyph kSecond = {0x3C, 0x20, 0x38, 0x24, 0x24, 0x38, 0x00, 0x00};

// PSF2, 6 columns wide: the first glyph for "A" and "Ж", the second for "б" and, only as part
// of a sequence, "B".
std::string Psf2(std::uint32_t height, std::uint32_t width, std::uint32_t flags) {
    std::string data;
    // The header says 32 bytes of header, two glyphs and 8 bytes for each. Height and width change
    // only the header: two 8-byte glyphs follow whatever they say.
    for (const std::uint32_t value : {0x864AB572u, 0u, 32u, flags, 2u, 8u, height, width}) {
        Put32(data, value);
    }
    data.append(kFirst.begin(), kFirst.end());
    data.append(kSecond.begin(), kSecond.end());
    // 0xFF ends a glyph's entry and 0xFE starts a sequence within it; characters are in UTF-8. The
    // B is written \x42 because a plain B after \xB1 would be read as one more hex digit of that
    // escape.
    data += "A\xD0\x96\xFF\xD0\xB1\xFE\xD0\xB1\x42\xFF";
    return data;
}

// PSF1 of 256 glyphs: glyph 5 for "А" (Cyrillic) and, only in a sequence, "A" (Latin).
std::string Psf1(unsigned char mode, unsigned char height, std::size_t glyphBytes) {
    std::string data = {'\x36', '\x04', static_cast<char>(mode), static_cast<char>(height)};
    std::string glyphs(256 * std::size_t{height}, '\0');
    for (std::size_t row = 0; row < 8; ++row) {
        glyphs[5 * height + row] = static_cast<char>(kSecond[row]);
    }
    // A small glyphBytes shortens the glyph data, yet the table still follows it; a caller that
    // wants the file to end there must cut the result too.
    data += glyphs.substr(0, glyphBytes);
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (glyph == 5) {
            for (const int value : {0x0410, 0xFFFE, 0x0041, 0x0301}) {
                Put16(data, static_cast<std::uint16_t>(value));
            }
        }
        // Entries are matched to glyphs by position, so a glyph without characters still needs its
        // end mark. Glyph 5 gets 0x0410 before the sequence mark 0xFFFE, and 0x0041 with 0x0301
        // after it.
        Put16(data, 0xFFFF);
    }
    return data;
}

TEST(PsfTest, ReadsPsf2) {
    const Font font = FontFromPsf(Psf2(8, 6, 1));
    EXPECT_EQ(font.GlyphOf('A'), kFirst);
    EXPECT_EQ(font.GlyphOf(0xC6), kFirst);
    EXPECT_EQ(font.GlyphOf(0xE1), kSecond);
    // A character that occurs only inside a sequence must not count as mapped, or B would wrongly
    // show the second glyph.
    EXPECT_FALSE(font.Covers('B'));
    EXPECT_EQ(font.GlyphOf('B'), Font::kFallback);
}

TEST(PsfTest, ReadsGzipCompressedPsf1) {
    const std::string path = ::testing::TempDir() + "signsim-font.psf.gz";
    const std::string data = Psf1(0x02, 8, 256 * 8);
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, data.data(), static_cast<unsigned>(data.size())),
              static_cast<int>(data.size()));
    // Closing flushes the rest of the compressed data, so it has to succeed before the font is
    // loaded from the path.
    ASSERT_EQ(gzclose(file), Z_OK);

    const Font font = LoadFontFile(path);
    EXPECT_EQ(font.GlyphOf(0xC0), kSecond);
    EXPECT_FALSE(font.Covers('A'));
    std::remove(path.c_str());
}

struct BadFontCase {
    const char* name;
    std::string data;
    const char* message;
};

class BadFontTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFontTest, IsRefused) {
    try {
        FontFromPsf(GetParam().data);
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Psf1CutShort keeps the 4 header bytes and 100 of the 2048 glyph bytes, 104 in all, which drops
// the table as well. Psf1WithoutTable still carries table bytes, so the mode byte alone decides
// that case.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFontTest,
    ::testing::Values(
        BadFontCase{"NotPsf", "hello", "not a PSF console font"},
        BadFontCase{"Psf1Of16Rows", Psf1(0x02, 16, 256 * 16), "font is 16 rows high, not 8"},
        BadFontCase{"Psf1WithoutTable", Psf1(0x00, 8, 256 * 8), "font has no Unicode table"},
        BadFontCase{"Psf1CutShort", Psf1(0x02, 8, 100).substr(0, 104), "font file is cut short"},
        BadFontCase{"Psf2Of9Columns", Psf2(8, 9, 1), "font is 9 columns wide, more than 8"},
        BadFontCase{"Psf2WithoutTable", Psf2(8, 6, 0), "font has no Unicode table"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PsfTest, NamesAMissingFile) {
    const std::string path = ::testing::TempDir() + "signsim-no-such-font.psf.gz";
    try {
        LoadFontFile(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), path + ": No such file or directory");
    }
}

}  // namespace
}  // namespace signsim
