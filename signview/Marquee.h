// What the 8 x 48 dots show: the received text set in the sign's font as one long strip of
// columns that runs from right to left through the matrix, and how fast it runs.
// Plain C++: no Qt.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Edition.h"
#include "Font.h"

namespace signsim {

inline constexpr int kMatrixRows = 8;
inline constexpr int kMatrixColumns = 48;

// Edition S sends a speed; the sign runs 1 slowest to 6 fastest, and values outside that range
// are taken as the nearest end. The other editions run at one fixed pace.
inline constexpr int kSlowestSpeed = 1;
inline constexpr int kFastestSpeed = 6;
inline constexpr std::chrono::milliseconds kFixedStep{50};
std::chrono::milliseconds StepInterval(stream::Edition edition, std::optional<std::int32_t> speed);

class Marquee {
public:
    Marquee() = default;
    // `text` is Windows-1251 bytes.
    Marquee(const Font& font, const std::string& text);

    // Offsets repeat after this many steps: the strip enters at the right edge at offset 0 and
    // has left at the left edge when the cycle ends.
    int Cycle() const { return kMatrixColumns + static_cast<int>(strip_.size()); }

    // Whether the dot at row 0..7 (top first), column 0..47 (left first) is lit after `offset`
    // steps of one column each.
    bool Lit(int row, int column, int offset) const;

private:
    std::vector<std::uint8_t> strip_;  // one byte per column, bit 0 the top row
};

}  // namespace signsim
