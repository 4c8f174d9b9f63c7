// The sign's 8-row bitmap font, one glyph per Windows-1251 byte. The glyphs come from a Linux
// console font (PSF1 or PSF2 with a Unicode table), read at run time and never copied into the
// sources: by default FullCyrSlav-VGA8 of Debian's console-setup-linux, whose copyright file
// says "All console fonts are public domain by nature". The few Windows-1251 characters that
// the 8-row console fonts lack are drawn here. Plain C++: no Qt. The file is read by one file
// per system: gzip-compressed or not with zlib on Linux, uncompressed on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace signsim {

// From Debian's console-setup-linux. Of its 8-row fonts this one has proper Cyrillic capitals:
// Uni2-VGA8 and CyrSlav-VGA8, for one, draw Г, П and Ф as box-drawing pieces.
inline constexpr char kDefaultFontPath[] = "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz";

class Font {
public:
    static constexpr int kRows = 8;
    static constexpr int kWidth = 8;  // every glyph advances by this many columns
    // One byte per row, top row first; the top bit is the leftmost column.
    using Glyph = std::array<std::uint8_t, kRows>;

    // Shown for a byte that has no glyph, control characters included: a hollow box.
    static constexpr Glyph kFallback = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};

    // A font without glyphs: the blank is blank, every other byte shows kFallback.
    Font();

    void SetGlyph(unsigned char byte, const Glyph& glyph);
    const Glyph& GlyphOf(unsigned char byte) const { return glyphs_[byte]; }
    // Whether the byte has a glyph of its own rather than kFallback.
    bool Covers(unsigned char byte) const { return covered_[byte]; }

private:
    std::array<Glyph, 256> glyphs_;
    std::array<bool, 256> covered_;
};

// A font from the contents of a PSF1 or PSF2 file (uncompressed). Throws std::runtime_error if
// the data is not such a font, is not 8 rows high, is wider than 8 columns, has more than 512
// glyphs or no Unicode table, or is longer than a font of its header can need.
Font FontFromPsf(const std::string& data);

// How many bytes of a file's start PsfSizeLimit needs.
inline constexpr std::size_t kPsfHeaderBytes = 32;

// The most bytes a font file can need whose first kPsfHeaderBytes (or fewer, for a shorter
// file) are `head`: its glyphs and a Unicode table that lists every character once. Throws
// std::runtime_error as FontFromPsf does for a header it refuses.
std::size_t PsfSizeLimit(const std::string& head);

// FontFromPsf of a file (path in UTF-8): gzip-compressed or not on Linux, uncompressed on
// Windows. The header is read first, and no more of the file is read or unpacked than a font of
// that header can need. Throws std::runtime_error naming the file.
Font LoadFontFile(const std::string& path);

}  // namespace signsim
