// Hundreds, tens and units of an integer: the length in the header of editions D and C, and
// what digitsplit shows. Plain C++.
#pragma once

#include <cstdint>

namespace stream {

struct DigitParts {
    std::int32_t hundreds;
    std::int32_t tens;
    std::int32_t units;
};

// The largest tens or units of a number that is not negative.
inline constexpr std::int32_t kDigitMax = 9;

// Divisions truncate toward zero, so every part of a negative number is zero or negative:
// -123 gives -1, -2, -3. Defined for every 32-bit value.
DigitParts SplitDigits(std::int32_t n);

// The number the parts stand for. 64 bits wide: parts read from a line can be any counts.
std::int64_t JoinDigits(const DigitParts& parts);

}  // namespace stream
