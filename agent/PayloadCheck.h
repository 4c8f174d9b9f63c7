// What the agent takes as a sign's text from the broker: UTF-8 text of at most 16 KiB. Anything
// else is refused whole, so that no sign ever shows half of a payload. Plain C++: no I/O.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace agent {

inline constexpr std::size_t kMaxPayloadBytes = 16 * 1024;

// Why the payload cannot be the sign's text, one clause for the status ("the text is empty");
// nothing when it can. Refused: an empty payload, one longer than kMaxPayloadBytes, one that is
// not well-formed UTF-8, and binary data: a control character other than tab, line feed and
// carriage return (a zero byte would cut the text where it stands).
std::optional<std::string> PayloadRefusal(std::string_view payload);

}  // namespace agent
