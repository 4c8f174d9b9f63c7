// A wait that doubles after each failure, from a first wait up to a longest one, and starts
// over after a success. Plain C++.
#pragma once

#include <algorithm>
#include <chrono>

namespace agent {

class Backoff {
public:
    using Duration = std::chrono::milliseconds;

    Backoff(Duration first, Duration longest) : first_(first), longest_(longest), next_(first) {}

    // The wait before the next try; each call doubles the one after it, up to the longest.
    Duration Next() {
        const Duration wait = next_;
        next_ = std::min(next_ * 2, longest_);
        return wait;
    }

    void Reset() { next_ = first_; }

private:
    Duration first_;
    Duration longest_;
    Duration next_;
};

}  // namespace agent
