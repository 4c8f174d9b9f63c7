#include "DigitSplit.h"

DigitParts SplitDigits(std::int32_t n) {
    // |100 * hundreds| never exceeds |n|, and n - 100 * hundreds lies in -99..99, so nothing
    // here overflows, not even for INT32_MIN.
    const std::int32_t hundreds = n / 100;
    const std::int32_t belowHundred = n - 100 * hundreds;
    const std::int32_t tens = belowHundred / 10;
    const std::int32_t units = belowHundred - 10 * tens;
    return {hundreds, tens, units};
}
