#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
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
    bool covered;
};

class ConsoleFontTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ConsoleFontTest, MapsWindows1251ToItsGlyphs) {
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
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (!font.Covers(static_cast<unsigned char>(byte))) {
            missing.push_back(byte);
        }
    }
    // DEL is a control character; 0x98 has no character at all.
    EXPECT_EQ(missing, (std::vector<int>{0x7F, 0x98}));
}

void Put32(std::string& data, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void Put16(std::string& data, std::uint16_t value) {
    data.push_back(static_cast<char>(value & 0xFF));
    data.push_back(static_cast<char>(value >> 8));
}

constexpr Glyph kFirst = {0x10, 0x28, 0x44, 0x7C, 0x44, 0x44, 0x00, 0x00};
constexpr Glyph kSecond = {0x3C, 0x20, 0x38, 0x24, 0x24, 0x38, 0x00, 0x00};

// PSF2, 6 columns wide: the first glyph for "A" and "Ж", the second for "б" and, only as part
// of a sequence, "B". 32 + 2 * 8 + 11 bytes.
std::string Psf2(std::uint32_t height, std::uint32_t width, std::uint32_t flags) {
    std::string data;
    for (const std::uint32_t value : {0x864AB572u, 0u, 32u, flags, 2u, 8u, height, width}) {
        Put32(data, value);
    }
    data.append(kFirst.begin(), kFirst.end());
    data.append(kSecond.begin(), kSecond.end());
    data += "A\xD0\x96\xFF\xD0\xB1\xFE\xD0\xB1\x42\xFF";
    return data;
}

// The PSF2 font above with another Unicode table.
std::string Psf2WithTable(const std::string& table) {
    return Psf2(8, 6, 1).substr(0, 32 + 2 * 8) + table;
}

// One 32-bit field of a PSF2 header changed.
std::string WithField(std::string data, std::size_t at, std::uint32_t value) {
    std::string field;
    Put32(field, value);
    return data.replace(at, 4, field);
}

// PSF1 of 256 glyphs: glyph 5 for "А" (Cyrillic) and, only in a sequence, "A" (Latin).
std::string Psf1(unsigned char mode, unsigned char height, std::size_t glyphBytes) {
    std::string data = {'\x36', '\x04', static_cast<char>(mode), static_cast<char>(height)};
    std::string glyphs(256 * std::size_t{height}, '\0');
    for (std::size_t row = 0; row < 8; ++row) {
        glyphs[5 * height + row] = static_cast<char>(kSecond[row]);
    }
    data += glyphs.substr(0, glyphBytes);
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (glyph == 5) {
            for (const int value : {0x0410, 0xFFFE, 0x0041, 0x0301}) {
                Put16(data, static_cast<std::uint16_t>(value));
            }
        }
        Put16(data, 0xFFFF);
    }
    return data;
}

TEST(PsfTest, ReadsPsf2) {
    const Font font = FontFromPsf(Psf2(8, 6, 1));
    EXPECT_EQ(font.GlyphOf('A'), kFirst);
    EXPECT_EQ(font.GlyphOf(0xC6), kFirst);
    EXPECT_EQ(font.GlyphOf(0xE1), kSecond);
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
    ASSERT_EQ(gzclose(file), Z_OK);

    const Font font = LoadFontFile(path);
    EXPECT_EQ(font.GlyphOf(0xC0), kSecond);
    EXPECT_FALSE(font.Covers('A'));
    std::remove(path.c_str());
}

// `data` with zeros after it, `size` bytes in all.
std::string Padded(std::string data, std::size_t size) {
    data.resize(size, '\0');
    return data;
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
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFontTest,
    ::testing::Values(
        BadFontCase{"NotPsf", "hello", "not a PSF console font"},
        BadFontCase{"Psf1Of16Rows", Psf1(0x02, 16, 256 * 16), "font is 16 rows high, not 8"},
        BadFontCase{"Psf1WithoutTable", Psf1(0x00, 8, 256 * 8), "font has no Unicode table"},
        BadFontCase{"Psf1CutShort", Psf1(0x02, 8, 100).substr(0, 104), "font file is cut short"},
        BadFontCase{"Psf2Of9Columns", Psf2(8, 9, 1), "font is 9 columns wide, more than 8"},
        BadFontCase{"Psf2WithoutTable", Psf2(8, 6, 0), "font has no Unicode table"},
        BadFontCase{"Psf2Of513Glyphs", WithField(Psf2(8, 6, 1), 16, 513),
                    "font has 513 glyphs, more than 512"},
        BadFontCase{"Psf2HeaderOf4GiB", WithField(Psf2(8, 6, 1), 8, 0xFFFFFFFF),
                    "font header is inconsistent"},
        BadFontCase{"Psf2GlyphsOf4GiB", WithField(Psf2(8, 6, 1), 20, 0xFFFFFFFF),
                    "font header is inconsistent"},
        BadFontCase{"Psf2NoColumns", WithField(Psf2(8, 6, 1), 28, 0),
                    "font header is inconsistent"},
        // UTF-8 that is not well-formed: "A" in two bytes, an encoded surrogate, a cut character.
        BadFontCase{"Psf2TableWithAnOverlongForm", Psf2WithTable("\xC1\x81\xFF\xD0\xB1\xFF"),
                    "font's Unicode table is malformed"},
        BadFontCase{"Psf2TableWithASurrogate", Psf2WithTable("A\xFF\xED\xA0\x80\xFF"),
                    "font's Unicode table is malformed"},
        BadFontCase{"Psf2TableCutInACharacter", Psf2WithTable("A\xFF\xD0"),
                    "font's Unicode table is malformed"},
        // The most a font can need: its glyphs, and every character of its Unicode table once
        // (PSF1: 2 bytes each of 65536; PSF2: 4 bytes each of 0x110000) with each glyph's end
        // mark.
        BadFontCase{"Psf1LongerThanItsHeaderAllows", Padded(Psf1(0x02, 8, 256 * 8), 133'637),
                    "font file is longer than its header allows: more than 133636 bytes"},
        BadFontCase{"Psf2LongerThanItsHeaderAllows", Padded(Psf2(8, 6, 1), 4'456'499),
                    "font file is longer than its header allows: more than 4456498 bytes"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PsfTest, ReadsAFontAsLongAsItsHeaderAllows) {
    EXPECT_EQ(FontFromPsf(Padded(Psf1(0x02, 8, 256 * 8), 133'636)).GlyphOf(0xC0), kSecond);
    EXPECT_EQ(FontFromPsf(Padded(Psf2(8, 6, 1), 4'456'498)).GlyphOf('A'), kFirst);
}

// `data` gzip-compressed; unless `complete`, the stream goes on with a block that cannot be
// unpacked.
std::string Gzip(const std::string& data, bool complete) {
    z_stream stream{};
    EXPECT_EQ(
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    std::string packed(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, complete ? Z_FINISH : Z_FULL_FLUSH), complete ? Z_STREAM_END : Z_OK);
    packed.resize(packed.size() - stream.avail_out);
    deflateEnd(&stream);
    if (!complete) {
        packed += "\xFF\xFF\xFF\xFF";  // a last block of the reserved type
    }
    return packed;
}

struct GzFontCase {
    const char* name;
    std::string (*contents)();
    bool complete;
    const char* message;  // after the path
};

class GzFontTest : public ::testing::TestWithParam<GzFontCase> {};

TEST_P(GzFontTest, IsRefused) {
    const std::string path = ::testing::TempDir() + "signsim-" + GetParam().name + ".psf.gz";
    {
        const std::string packed = Gzip(GetParam().contents(), GetParam().complete);
        std::ofstream(path, std::ios::binary)
            .write(packed.data(), static_cast<std::streamsize>(packed.size()));
    }
    try {
        LoadFontFile(path);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), path + ": " + GetParam().message);
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, GzFontTest,
    ::testing::Values(
        // 16 MiB of zeros after a font pack into some 16 KiB.
        GzFontCase{"ZerosAfterAFont", [] { return Psf2(8, 6, 1) + std::string(16 << 20, '\0'); },
                   true, "font file is longer than its header allows: more than 4456498 bytes"},
        // Only the header is read before it is refused: the broken block after it, 64 KiB in,
        // is never reached.
        GzFontCase{"Rows16ThenBroken",
                   [] { return Psf1(0x02, 16, 256 * 16) + std::string(64 << 10, 'x'); }, false,
                   "font is 16 rows high, not 8"},
        GzFontCase{"TextThenBroken", [] { return "hello, world\n" + std::string(64 << 10, 'x'); },
                   false, "not a PSF console font"},
        // A font is read up to the broken block.
        GzFontCase{"FontThenBroken",
                   [] { return Psf1(0x02, 8, 256 * 8) + std::string(64 << 10, 'x'); }, false,
                   "invalid block type"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PsfTest, RefusesACompressedFontThatIsCutShort) {
    const std::string path = ::testing::TempDir() + "signsim-cut-short.psf.gz";
    const std::string packed = Gzip(Psf1(0x02, 8, 256 * 8), true);
    // Cut inside the compressed glyphs, and just before the stream's last byte (the length in
    // its trailer): either way the font is not whole.
    for (const std::size_t kept : {packed.size() / 2, packed.size() - 1}) {
        SCOPED_TRACE(kept);
        std::ofstream(path, std::ios::binary)
            .write(packed.data(), static_cast<std::streamsize>(kept));
        try {
            LoadFontFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), path + ": compressed font file is cut short");
        }
    }
    std::remove(path.c_str());
}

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
