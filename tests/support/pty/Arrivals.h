// What reached the sign's side of a pseudo-terminal, with the time of each arrival, and the
// frames told apart in it. Nothing marks where a frame ends but the silence after it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::string bytes;
};

// Every byte that arrived, in order.
std::string Joined(const std::vector<Arrival>& arrivals);

// The arrivals cut where the line was silent for at least gap: one per burst, stamped with the
// time its first bytes arrived.
std::vector<Arrival> Bursts(const std::vector<Arrival>& arrivals, std::chrono::milliseconds gap);

// The bytes of each arrival or burst.
std::vector<std::string> BytesOf(const std::vector<Arrival>& arrivals);

// Whether burst number `burst` (from 0), which holds exactly the next `frames` expected frames,
// may be taken as those frames.
using LateDelivery = std::function<bool(std::size_t burst, std::size_t frames)>;

// The frames as they were sent, read from the bursts the sign's side saw. A pseudo-terminal
// hands bytes to its reader from a kernel worker, and when that worker or the reading thread runs
// late it delivers frames written a tick apart as one chunk: on a busy machine several times per
// upload. A burst that is exactly the next two or more expected frames is taken as those frames
// (if lateDelivery, when given, agrees); any other burst stays as it came, so that a frame sent
// twice, split, lost or changed still shows.
std::vector<std::string> FramesAsSent(const std::vector<std::string>& bursts,
                                      const std::vector<std::string>& expected,
                                      const LateDelivery& lateDelivery = nullptr);
