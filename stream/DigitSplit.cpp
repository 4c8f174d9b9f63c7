#include "DigitSplit.h"

namespace stream {

DigitParts SplitDigits(std::int32_t n) {
    // |100 * hundreds| never exceeds |n|, and n - 100 * hundreds lies in -99..99, so nothing
    // here overflows, not even for INT32_MIN.
    const std::int32_t hundreds = n / 100;
    const std::int32_t belowHundred = n - 100 * hundreds;
    const std::int32_t tens = belowHundred / 10;
    const std::int32_t units = belowHundred - 10 * tens;
    return {hundreds, tens, units};
}

std::int64_t JoinDigits(const DigitParts& parts) {
    return std::int64_t{100} * parts.hundreds + std::int64_t{10} * parts.tens + parts.units;
}

}  // namespace stream
