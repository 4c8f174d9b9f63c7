/*
 * Sets the end of each wait from the last wake and measures how far the thread overshot it.
 */
#include "WaitPlan.h"

#include <algorithm>

namespace signsim {

// The floor of 1 keeps a tiny frame pause from giving waits of no length.
WaitPlan::WaitPlan(Micros framePause, Micros uploadPause, Micros start)
    : step_(std::max(framePause / 2, Micros{1})), uploadPause_(uploadPause), lastWake_(start) {}

Micros WaitPlan::End(std::optional<Micros> deadline) const {
    if (!deadline) {
        return lastWake_ + uploadPause_;
    }
    return std::min(*deadline, lastWake_ + step_);
}

Micros WaitPlan::Woke(Micros end, Micros now) {
    lastWake_ = now;
    return std::max(now - end, Micros{0});
}

}  // namespace signsim
