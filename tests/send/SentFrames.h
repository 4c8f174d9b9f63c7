// The frames of a whole upload as the sign's side of the line saw them, and the frames it
// should have seen: shared by the tests that run quillon-send on Linux and under Wine.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "Arrivals.h"

namespace sendtest {

using namespace std::chrono_literals;

constexpr int kCharacterFrames = 509;
// The sign's line is silent for about 25 ms between two frames and never for 10 ms inside one.
constexpr auto kFramePause = 10ms;

// The header frames, then one character frame for each of the 509 places: the text's
// character or a blank.
inline std::vector<std::string> ExpectedFrames(std::vector<std::string> header,
                                               const std::string& text) {
    std::vector<std::string> frames = std::move(header);
    for (std::size_t i = 0; i < kCharacterFrames; ++i) {
        frames.emplace_back(1, i < text.size() ? text[i] : ' ');
    }
    return frames;
}

inline std::size_t ByteCount(const std::vector<std::string>& frames) {
    std::size_t bytes = 0;
    for (const std::string& frame : frames) {
        bytes += frame.size();
    }
    return bytes;
}

// The frames as they left the program. A pseudo-terminal may deliver frames written a tick
// apart as one chunk (FramesAsSent); such a chunk is taken as its frames only if it came at
// least kLateDelivery per extra frame after the chunk before it: frames that left the program
// together, in one tick, come about one tick after it.
inline std::vector<std::string> SentFrames(const std::vector<Arrival>& arrivals,
                                           const std::vector<std::string>& expected) {
    constexpr auto kTick = 30ms;
    constexpr auto kLateDelivery = kTick + 10ms;
    const std::vector<Arrival> bursts = Bursts(arrivals, kFramePause);
    return FramesAsSent(BytesOf(bursts), expected, [&](std::size_t burst, std::size_t frames) {
        return burst > 0 && bursts[burst].at - bursts[burst - 1].at >=
                                kTick * static_cast<int>(frames - 2) + kLateDelivery;
    });
}

}  // namespace sendtest
