/*
 * Cuts a length at 255, so 300 becomes 255 and 45, and adds such counts up again.
 */
#include "CountSplit.h"

#include <algorithm>

namespace stream {

CountSplit SplitCount(std::int32_t length) {
    const std::int32_t first = std::min(length, kFirstCountMax);
    return {first, length - first};
}

std::int64_t JoinCounts(const CountSplit& counts) {
    return std::int64_t{counts.first} + counts.second;
}

}  // namespace stream
