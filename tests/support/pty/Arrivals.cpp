/*
 * Turns timed chunks of bytes into frames that a test can compare with those it expected. Bursts
 * groups the chunks by silence, BytesOf drops the times, and FramesAsSent splits a burst that
 * holds several expected frames. Joined ignores the timing altogether.
 */
#include "Arrivals.h"

std::string Joined(const std::vector<Arrival>& arrivals) {
    std::string all;
    for (const Arrival& arrival : arrivals) {
        all += arrival.bytes;
    }
    return all;
}

std::vector<Arrival> Bursts(const std::vector<Arrival>& arrivals, std::chrono::milliseconds gap) {
    std::vector<Arrival> bursts;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        // The gap counts from the previous arrival, not from the burst's start: with a gap of 50
        // ms, arrivals at 0, 30, 70 and 130 ms give bursts at 0 and 130.
        if (i == 0 || arrivals[i].at - arrivals[i - 1].at >= gap) {
            bursts.push_back({arrivals[i].at, {}});
        }
        bursts.back().bytes += arrivals[i].bytes;
    }
    return bursts;
}

std::vector<std::string> BytesOf(const std::vector<Arrival>& arrivals) {
    std::vector<std::string> bytes;
    for (const Arrival& arrival : arrivals) {
        bytes.push_back(arrival.bytes);
    }
    return bytes;
}

std::vector<std::string> FramesAsSent(const std::vector<std::string>& bursts,
                                      const std::vector<std::string>& expected,
                                      const LateDelivery& lateDelivery) {
    std::vector<std::string> frames;
    for (std::size_t b = 0; b < bursts.size(); ++b) {
        const std::string& burst = bursts[b];
        // The output's length is also the position in expected, so a burst kept whole counts as
        // one frame. With A, BC, D expected, the bursts ABC, D give A, BC, D.
        const std::size_t first = frames.size();
        std::size_t next = first;
        std::string joined;
        while (next < expected.size() && joined.size() < burst.size()) {
            joined += expected[next++];
        }
        const std::size_t count = next - first;
        if (count > 1 && joined == burst && (!lateDelivery || lateDelivery(b, count))) {
            frames.insert(frames.end(), expected.begin() + static_cast<std::ptrdiff_t>(first),
                          expected.begin() + static_cast<std::ptrdiff_t>(next));
        } else {
            frames.push_back(burst);
        }
    }
    return frames;
}
