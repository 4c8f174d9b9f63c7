// What reached the sign's side of a pseudo-terminal, with the time of each arrival.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::string bytes;
};

// The arrivals cut where the line was silent for at least gap: one string per burst.
inline std::vector<std::string> Bursts(const std::vector<Arrival>& arrivals,
                                       std::chrono::milliseconds gap) {
    std::vector<std::string> bursts;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        if (i == 0 || arrivals[i].at - arrivals[i - 1].at >= gap) {
            bursts.emplace_back();
        }
        bursts.back() += arrivals[i].bytes;
    }
    return bursts;
}

inline std::string Joined(const std::vector<Arrival>& arrivals) {
    std::string all;
    for (const Arrival& arrival : arrivals) {
        all += arrival.bytes;
    }
    return all;
}
