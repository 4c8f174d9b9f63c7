#include "Font.h"

#include <algorithm>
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

std::uint32_t Le32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    }
    return value;
}

struct Parsed {
    std::vector<Font::Glyph> glyphs;
    std::unordered_map<char32_t, std::size_t> glyphOf;  // first glyph listed for a character
};

void CheckSize(std::uint32_t height, std::uint32_t width) {
    if (height != Font::kRows) {
        throw std::runtime_error("font is " + std::to_string(height) + " rows high, not 8");
    }
    if (width > Font::kWidth) {
        throw std::runtime_error("font is " + std::to_string(width) + " columns wide, more than 8");
    }
}

constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::size_t kPsf2HeaderSize = kPsfHeaderBytes;  // of version 0, the only one there is
// Room for a longer header of a later version, but not for a header that pushes the glyphs out
// of reach.
constexpr std::size_t kMaxPsf2HeaderSize = 4096;
constexpr std::size_t kMaxGlyphs = 512;
// Code points: 16-bit values in PSF1, all of Unicode in PSF2.
constexpr std::size_t kPsf1Characters = 0x10000;
constexpr std::size_t kPsf2Characters = 0x110000;

// What a PSF header says, checked: an 8-row font of at most kMaxGlyphs glyphs with a Unicode
// table.
struct PsfHeader {
    bool psf2 = false;
    std::size_t glyphsAt = 0;
    std::size_t count = 0;
    std::size_t bytesPerGlyph = 0;
    std::size_t bytesPerRow = 1;
    // The most a font file with this header can need: the glyphs and a Unicode table that lists
    // every character once (a character listed again adds nothing) and ends every glyph's list.
    std::size_t sizeLimit = 0;
};

bool IsPsf1(const std::string& data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x36 &&
           static_cast<unsigned char>(data[1]) == 0x04;
}

bool IsPsf2(const std::string& data) {
    return data.size() >= 4 && Le32(data, 0) == 0x864AB572;
}

// PSF1: two-byte magic, mode, height; 256 or 512 glyphs of one byte per row.
PsfHeader ReadPsf1Header(const std::string& data) {
    if (data.size() < kPsf1HeaderSize) {
        throw std::runtime_error("font file is cut short");
    }
    const auto mode = static_cast<unsigned char>(data[2]);
    const auto height = static_cast<unsigned char>(data[3]);
    CheckSize(height, Font::kWidth);
    if ((mode & 0x02) == 0) {
        throw std::runtime_error("font has no Unicode table");
    }
    PsfHeader header;
    header.glyphsAt = kPsf1HeaderSize;
    header.count = (mode & 0x01) != 0 ? 512 : 256;
    header.bytesPerGlyph = height;
    // 16 bits per character and per end mark.
    header.sizeLimit = header.glyphsAt + header.count * header.bytesPerGlyph +
                       2 * (kPsf1Characters + header.count);
    return header;
}

// PSF2: eight 32-bit values (magic, version, header size, flags, glyph count, bytes per glyph,
// height, width).
PsfHeader ReadPsf2Header(const std::string& data) {
    if (data.size() < kPsf2HeaderSize) {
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
    if (count > kMaxGlyphs) {
        throw std::runtime_error("font has " + std::to_string(count) + " glyphs, more than " +
                                 std::to_string(kMaxGlyphs));
    }
    PsfHeader header;
    header.psf2 = true;
    header.bytesPerRow = (std::size_t{width} + 7) / 8;
    if (headerSize < kPsf2HeaderSize || headerSize > kMaxPsf2HeaderSize || width == 0 ||
        bytesPerGlyph != height * header.bytesPerRow) {
        throw std::runtime_error("font header is inconsistent");
    }
    header.glyphsAt = headerSize;
    header.count = count;
    header.bytesPerGlyph = bytesPerGlyph;
    // UTF-8 of at most 4 bytes per character, one byte per end mark.
    header.sizeLimit =
        header.glyphsAt + header.count * header.bytesPerGlyph + 4 * kPsf2Characters + header.count;
    return header;
}

// The header at the start of `data`, which holds kPsf2HeaderSize bytes or the whole file.
PsfHeader ReadPsfHeader(const std::string& data) {
    if (IsPsf1(data)) {
        return ReadPsf1Header(data);
    }
    if (IsPsf2(data)) {
        return ReadPsf2Header(data);
    }
    throw std::runtime_error("not a PSF console font");
}

void TakeGlyphs(const std::string& data, std::size_t at, std::size_t count,
                std::size_t bytesPerGlyph, std::size_t bytesPerRow, Parsed& parsed) {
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

// PSF1: after the glyphs, for each glyph its characters as 16-bit values ending in 0xFFFF,
// sequences after 0xFFFE.
Parsed ParsePsf1(const std::string& data, const PsfHeader& header) {
    const std::size_t count = header.count;
    Parsed parsed;
    TakeGlyphs(data, header.glyphsAt, count, header.bytesPerGlyph, header.bytesPerRow, parsed);
    std::size_t at = header.glyphsAt + count * header.bytesPerGlyph;
    std::size_t glyph = 0;
    bool inSequence = false;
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
            parsed.glyphOf.emplace(value, glyph);
        }
    }
    return parsed;
}

// PSF2: after the glyphs, for each glyph its characters in UTF-8 ending in 0xFF, sequences
// after 0xFE.
Parsed ParsePsf2(const std::string& data, const PsfHeader& header) {
    const std::size_t count = header.count;
    Parsed parsed;
    TakeGlyphs(data, header.glyphsAt, count, header.bytesPerGlyph, header.bytesPerRow, parsed);
    std::size_t at = header.glyphsAt + count * header.bytesPerGlyph;
    std::size_t glyph = 0;
    bool inSequence = false;
    while (glyph < count && at < data.size()) {
        const auto byte = static_cast<unsigned char>(data[at]);
        if (byte == 0xFF) {
            ++glyph;
            inSequence = false;
            ++at;
        } else if (byte == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            char32_t character = 0;
            const std::size_t length = codepage::DecodeUtf8(data, at, character);
            if (length == 0) {
                throw std::runtime_error("font's Unicode table is malformed");
            }
            at += length;
            if (!inSequence) {
                parsed.glyphOf.emplace(character, glyph);
            }
        }
    }
    return parsed;
}

}  // namespace

Font::Font() {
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
    const PsfHeader header = ReadPsfHeader(data);
    if (data.size() > header.sizeLimit) {
        throw std::runtime_error("font file is longer than its header allows: more than " +
                                 std::to_string(header.sizeLimit) + " bytes");
    }
    const Parsed parsed = header.psf2 ? ParsePsf2(data, header) : ParsePsf1(data, header);

    Font font;
    // Control characters keep the fallback: the sign has nothing to show for them.
    for (unsigned byte = kBlank + 1; byte < 256; ++byte) {
        const char16_t character = codepage::ToUnicode(static_cast<unsigned char>(byte));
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
    if (!font.Covers(kNoBreakSpace)) {
        font.SetGlyph(kNoBreakSpace, Font::Glyph{});
    }
    return font;
}

std::size_t PsfSizeLimit(const std::string& head) {
    return ReadPsfHeader(head).sizeLimit;
}

}  // namespace signsim
