// The length in edition S's header: a first count of at most 255 and the rest. Plain C++.
#pragma once

#include <cstdint>

namespace stream {

inline constexpr std::int32_t kFirstCountMax = 255;

struct CountSplit {
    std::int32_t first;   // the length, at most kFirstCountMax
    std::int32_t second;  // the rest: first + second is the length
};

CountSplit SplitCount(std::int32_t length);

// The length the counts stand for. 64 bits wide: counts read from a line can be anything.
std::int64_t JoinCounts(const CountSplit& counts);

}  // namespace stream
