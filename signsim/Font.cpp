/*
 * Builds a table of one 8-row glyph per byte value from a PSF console font. LoadFontFile reads the
 * file, gzipped or not, and hands its content to FontFromPsf, which picks the parser by the magic
 * number. Both parsers yield the glyph bitmaps and a map from character to glyph index. Bytes
 * above the blank then find their glyph through the code page, with kExtras consulted for what the
 * font lacks. Parse errors are std::runtime_error, to which LoadFontFile adds the path.
 */
#include "Font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "CodePage.h"

namespace signsim {
namespace {

constexpr unsigned char kBlank = 0x20;
constexpr unsigned char kNoBreakSpace = 0xA0;

// Windows-1251 characters that the 8-row console fonts lack.
struct Extra {
    char16_t character;
    Font::Glyph glyph;
};
constexpr Extra kExtras[] = {
    {u'\u2026', {0x00, 0x00, 0x00, 0x00, 0x00, 0xDB, 0xDB, 0x00}},  // horizontal ellipsis
    {u'\u2020', {0x30, 0xFC, 0x30, 0x30, 0x30, 0x30, 0x30, 0x00}},  // dagger
    {u'\u2021', {0x30, 0xFC, 0x30, 0x30, 0x30, 0xFC, 0x30, 0x00}},  // double dagger
    {u'\u2030', {0xC4, 0xC8, 0x10, 0x20, 0x40, 0x9B, 0x1B, 0x00}},  // per mille
};

// Least significant byte first, whatever the host's byte order: 20 00 00 00 in hex gives 32. The
// caller makes sure that four bytes exist at the offset.
std::uint32_t Le32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over
        // the higher bits.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    }
    return value;
}

struct Parsed {
    std::vector<Font::Glyph> glyphs;
    std::unordered_map<char32_t, std::size_t> glyphOf;  // first glyph listed for a character
};

// A Glyph has one byte for each of its rows, so the height must match exactly, while a narrower
// font still fits.
void CheckSize(std::uint32_t height, std::uint32_t width) {
    if (height != Font::kRows) {
        throw std::runtime_error("font is " + std::to_string(height) + " rows high, not 8");
    }
    if (width > Font::kWidth) {
        throw std::runtime_error("font is " + std::to_string(width) + " columns wide, more than 8");
    }
}

void TakeGlyphs(const std::string& data, std::size_t at, std::size_t count,
                std::size_t bytesPerGlyph, std::size_t bytesPerRow, Parsed& parsed) {
    // Checked once for all glyphs before any is copied: 256 glyphs of 8 bytes from offset 4 need a
    // file of at least 2052 bytes.
    if (at + count * bytesPerGlyph > data.size()) {
        throw std::runtime_error("font file is cut short");
    }
    for (std::size_t g = 0; g < count; ++g) {
        Font::Glyph glyph{};
        for (std::size_t row = 0; row < Font::kRows; ++row) {
            glyph[row] =
                static_cast<std::uint8_t>(data[at + g * bytesPerGlyph + row * bytesPerRow]);
        }
        parsed.glyphs.push_back(glyph);
    }
}

// PSF1: two-byte magic, mode, height; 256 or 512 glyphs of one byte per row; then for each glyph
// its characters as 16-bit values ending in 0xFFFF, sequences after 0xFFFE.
Parsed ParsePsf1(const std::string& data) {
    const auto mode = static_cast<unsigned char>(data[2]);
    const auto height = static_cast<unsigned char>(data[3]);
    CheckSize(height, Font::kWidth);
    // Glyphs are looked up by character, so a font without this table could not be matched to the
    // code page.
    if ((mode & 0x02) == 0) {
        throw std::runtime_error("font has no Unicode table");
    }
    const std::size_t count = (mode & 0x01) != 0 ? 512 : 256;
    Parsed parsed;
    TakeGlyphs(data, 4, count, height, 1, parsed);
    std::size_t at = 4 + count * height;
    std::size_t glyph = 0;
    bool inSequence = false;
    // A table that ends early is accepted: the glyphs not reached simply have no characters. A
    // single odd byte at the end is ignored.
    while (glyph < count && at + 1 < data.size()) {
        const auto value = static_cast<char32_t>(static_cast<unsigned char>(data[at]) |
                                                 static_cast<unsigned char>(data[at + 1]) << 8);
        at += 2;
        if (value == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (value == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            // emplace keeps the first glyph when a character is listed again. Members of a
            // sequence are skipped because they describe a combination, not a character of its
            // own.
            parsed.glyphOf.emplace(value, glyph);
        }
    }
    return parsed;
}

// One UTF-8 character at `at`, advancing `at`; nullopt for a malformed one.
std::optional<char32_t> NextUtf8(const std::string& data, std::size_t& at) {
    // The caller checks that a byte is left. The lead byte gives the length and the top bits, each
    // further byte adds six: E2 80 A6 starts with 2, becomes 0x80, then 0x2026.
    const auto lead = static_cast<unsigned char>(data[at++]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        // The 0xFF and 0xFE markers fail this test too, so a character cut off before a marker is
        // reported and does not swallow it.
        if (at >= data.size() || (static_cast<unsigned char>(data[at]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (static_cast<unsigned char>(data[at++]) & 0x3F);
    }
    return value;
}

// PSF2: a header of eight 32-bit values (magic, version, header size, flags, glyph count, bytes
// per glyph, height, width), the glyphs, then for each glyph its characters in UTF-8 ending in
// 0xFF, sequences after 0xFE.
Parsed ParsePsf2(const std::string& data) {
    if (data.size() < 32) {
        throw std::runtime_error("font file is cut short");
    }
    const std::uint32_t headerSize = Le32(data, 8);
    const std::uint32_t flags = Le32(data, 12);
    const std::uint32_t count = Le32(data, 16);
    const std::uint32_t bytesPerGlyph = Le32(data, 20);
    const std::uint32_t height = Le32(data, 24);
    const std::uint32_t width = Le32(data, 28);
    CheckSize(height, width);
    if ((flags & 0x01) == 0) {
        throw std::runtime_error("font has no Unicode table");
    }
    // Rounded up to whole bytes: widths 1 to 8 all give one byte per row.
    const std::size_t bytesPerRow = (width + 7) / 8;
    // A glyph must have room for all its rows, or the copy would run into the next one. Extra
    // bytes after the rows are allowed and stepped over.
    if (count > 0x10000 || bytesPerGlyph < height * bytesPerRow) {
        throw std::runtime_error("font header is inconsistent");
    }
    Parsed parsed;
    // The glyphs start where the header says it ends, so a header longer than the 32 bytes read
    // here is skipped whole.
    TakeGlyphs(data, headerSize, count, bytesPerGlyph, bytesPerRow, parsed);
    std::size_t at = std::size_t{headerSize} + std::size_t{count} * bytesPerGlyph;
    std::size_t glyph = 0;
    bool inSequence = false;
    while (glyph < count && at < data.size()) {
        const auto byte = static_cast<unsigned char>(data[at]);
        // 0xFF and 0xFE never occur in UTF-8, so the markers can be told apart before decoding.
        if (byte == 0xFF) {
            ++glyph;
            inSequence = false;
            ++at;
        } else if (byte == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            // Sequence members are decoded as well, since only that moves the position on to the
            // next marker.
            const std::optional<char32_t> character = NextUtf8(data, at);
            if (!character) {
                throw std::runtime_error("font's Unicode table is malformed");
            }
            if (!inSequence) {
                parsed.glyphOf.emplace(*character, glyph);
            }
        }
    }
    return parsed;
}

}  // namespace

Font::Font() {
    // Until SetGlyph is called for it, a byte shows the fallback and counts as not covered; the
    // blank alone starts out covered, with an empty glyph.
    glyphs_.fill(kFallback);
    covered_.fill(false);
    glyphs_[kBlank] = Glyph{};
    covered_[kBlank] = true;
}

void Font::SetGlyph(unsigned char byte, const Glyph& glyph) {
    glyphs_[byte] = glyph;
    covered_[byte] = true;
}

Font FontFromPsf(const std::string& data) {
    Parsed parsed;
    // The size test comes first because both magic checks read from the start of the data, the
    // second one four bytes.
    if (data.size() >= 4 && static_cast<unsigned char>(data[0]) == 0x36 &&
        static_cast<unsigned char>(data[1]) == 0x04) {
        parsed = ParsePsf1(data);
    } else if (data.size() >= 4 && Le32(data, 0) == 0x864AB572) {
        parsed = ParsePsf2(data);
    } else {
        throw std::runtime_error("not a PSF console font");
    }

    Font font;
    // Control characters keep the fallback: the sign has nothing to show for them.
    for (unsigned byte = kBlank + 1; byte < 256; ++byte) {
        const char16_t character = codepage::ToUnicode(static_cast<unsigned char>(byte));
        // The font's own glyph wins over kExtras. A byte found in neither keeps the fallback and
        // stays uncovered.
        if (const auto found = parsed.glyphOf.find(character); found != parsed.glyphOf.end()) {
            font.SetGlyph(static_cast<unsigned char>(byte), parsed.glyphs[found->second]);
            continue;
        }
        for (const Extra& extra : kExtras) {
            if (extra.character == character) {
                font.SetGlyph(static_cast<unsigned char>(byte), extra.glyph);
            }
        }
    }
    // A no-break space the font does not list is drawn empty like the blank, not as the fallback.
    if (!font.Covers(kNoBreakSpace)) {
        font.SetGlyph(kNoBreakSpace, Font::Glyph{});
    }
    return font;
}

Font LoadFontFile(const std::string& path) {
    // gzread passes an uncompressed file through unchanged.
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Saved at once, because building the message may itself change errno.
        const int error = errno;
        throw std::runtime_error(path + ": " + std::strerror(error));
    }
    std::string data;
    char buffer[16384];
    int got = 0;
    // gzread gives 0 at the end of the file and a negative value on an error, so got still tells
    // the two apart after the loop.
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        data.append(buffer, static_cast<std::size_t>(got));
    }
    int zerror = Z_OK;
    // Copied before gzclose, which frees the text that gzerror points to.
    const std::string message = got < 0 ? gzerror(file, &zerror) : "";
    gzclose(file);
    if (got < 0) {
        throw std::runtime_error(path + ": " + message);
    }
    try {
        return FontFromPsf(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace signsim
