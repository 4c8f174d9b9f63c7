// When the reading thread's next wait ends, and how late it woke from the last one. The thread
// means to be awake at the end of every wait it sets; waking well past that moment is lateness of
// its own (a busy machine ran it late), and frames it merged then are not the sender's doing.
// Plain C++: no Qt, no I/O; the caller supplies the clock.
#pragma once

#include <optional>

#include "FrameSplitter.h"

namespace signsim {

class WaitPlan {
public:
    // `start`: when the thread begins to wait, on the clock of the stamps.
    WaitPlan(Micros framePause, Micros uploadPause, Micros start);

    // When the next wait is to end. With something open (`deadline`, the splitter's next one),
    // at the deadline but no more than half a frame pause after the last wake: a wait that
    // data ends early says nothing of how soon the thread ran, a short one does. With nothing
    // open, an upload pause after the last wake.
    Micros End(std::optional<Micros> deadline) const;

    // The wait that was to end at `end` ended at `now`: how late the thread woke, zero when it
    // was on time.
    Micros Woke(Micros end, Micros now);

private:
    Micros step_;
    Micros uploadPause_;
    Micros lastWake_;
};

}  // namespace signsim
