// The pace of an upload and the most text it is made from: shared by the loader's window and
// quillon-send, so both send alike. Plain C++: no Qt, no I/O.
#pragma once

#include <chrono>
#include <cstddef>

namespace stream {

// One frame each period, the first one period after the start.
inline constexpr std::chrono::milliseconds kFramePeriod{30};

// The most bytes of text the loader's editor holds, a line break counting two. Far beyond any
// text for the sign, it keeps a stray huge file from taking the memory and freezing the window.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

}  // namespace stream
