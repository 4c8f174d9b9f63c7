// Hundreds, tens and units of an integer, as the loader's header sends them. Plain C++.
#pragma once

#include <cstdint>

struct DigitParts {
    std::int32_t hundreds;
    std::int32_t tens;
    std::int32_t units;
};

// Divisions truncate toward zero, so every part of a negative number is zero or negative:
// -123 gives -1, -2, -3. Defined for every 32-bit value.
DigitParts SplitDigits(std::int32_t n);
