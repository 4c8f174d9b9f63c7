/*
 * Lays the text out once as a strip of column bytes, then tells for any dot and step count whether
 * it is lit. No running position is kept. The offset comes in with each Lit call, and StepInterval
 * separately gives the time per step.
 */
#include "Marquee.h"

#include <algorithm>
#include <array>

#include "Stream.h"

namespace signsim {

std::chrono::milliseconds StepInterval(stream::Edition edition, std::optional<std::int32_t> speed) {
    static constexpr std::array<std::chrono::milliseconds, kFastestSpeed> kBySpeed = {
        std::chrono::milliseconds{120}, std::chrono::milliseconds{90},
        std::chrono::milliseconds{70},  std::chrono::milliseconds{50},
        std::chrono::milliseconds{35},  std::chrono::milliseconds{25},
    };
    if (!stream::SendsSpeed(edition) || !speed) {
        return kFixedStep;
    }
    // Keeps the index inside the table: speed 0 takes entry 0 (120 ms), speed 9 entry 5 (25 ms).
    const std::int32_t clamped = std::clamp(*speed, kSlowestSpeed, kFastestSpeed);
    return kBySpeed[static_cast<std::size_t>(clamped - kSlowestSpeed)];
}

Marquee::Marquee(const Font& font, const std::string& text) {
    strip_.reserve(text.size() * Font::kWidth);
    for (const char character : text) {
        const Font::Glyph& glyph = font.GlyphOf(static_cast<unsigned char>(character));
        for (int column = 0; column < Font::kWidth; ++column) {
            std::uint8_t bits = 0;
            for (int row = 0; row < Font::kRows; ++row) {
                // Turns rows into columns: column 1 of kFallback is set in rows 1 to 6, giving
                // 0x7E.
                if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0) {
                    bits = static_cast<std::uint8_t>(bits | (1 << row));
                }
            }
            strip_.push_back(bits);
        }
    }
}

bool Marquee::Lit(int row, int column, int offset) const {
    const int cycle = Cycle();
    // The second modulo wraps negative offsets: with an empty strip the cycle is 48, and -1
    // becomes 47.
    const int step = ((offset % cycle) + cycle) % cycle;
    const int position = column + step - kMatrixColumns;
    if (row < 0 || row >= kMatrixRows || position < 0 ||
        position >= static_cast<int>(strip_.size())) {
        return false;
    }
    return (strip_[static_cast<std::size_t>(position)] & (1 << row)) != 0;
}

}  // namespace signsim
