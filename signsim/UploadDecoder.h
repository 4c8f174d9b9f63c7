// Reads one upload's frames the way the sign does: the header frames announce the length (and,
// in edition S, the speed), the character frames carry the text. Whatever does not fit the
// stream is reported as an anomaly, never silently repaired. Plain C++: no Qt, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Edition.h"
#include "FrameSplitter.h"

namespace signsim {

// More anomalies than this are summed up in one last entry.
inline constexpr int kMaxAnomalies = 20;

struct DecodedUpload {
    stream::Edition edition = stream::Edition::D;
    std::optional<std::int64_t> length;  // as announced; none when the header cannot be read
    std::optional<std::int32_t> speed;   // edition S, when its frame can be read
    // Windows-1251 bytes: the first min(length, 509) bytes of the character frames, or all of
    // them (blanks included) when the length cannot be read.
    std::string text;
    int frames = 0;                      // frames received
    std::vector<std::string> anomalies;  // one readable sentence each, ASCII
};

// `overlong`: the numbers (from 1) of the frames that held more than kMaxFrameBytes and bring
// only the first kMaxFrameBytes; a frame that brings more than that is overlong as well.
// `late`: the frames that the reader took off the line late; frames merged in one of them are
// put down to the reader, not to the sender.
DecodedUpload DecodeUpload(stream::Edition edition, const std::vector<std::string>& frames,
                           const std::vector<int>& overlong = {},
                           const std::vector<LateFrame>& late = {});

// Decimal text as the loader writes it: "0", or digits without a leading zero, a minus sign
// before them only if `allowMinus`; the value fits 32 bits.
std::optional<std::int32_t> ParseDecimal(const std::string& text, bool allowMinus);

// Bytes quoted for a message: printable ASCII as is, anything else as \xNN; of a longer text
// only the first kQuotedBytes, followed by "... (<size> bytes)", so that one message stays short.
inline constexpr std::size_t kQuotedBytes = 64;
std::string Quoted(const std::string& bytes);

}  // namespace signsim
