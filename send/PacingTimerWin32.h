// What paces the frames on Windows: a waitable timer set afresh for each wait, of high
// resolution where the system has one (Windows 10 1803 and later); elsewhere an ordinary one,
// with the system timer at 1 ms while this object lives, as its default 15.6 ms tick would
// put frames 31 or 47 ms apart. Windows builds only.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>

namespace sendtool {

class PacingTimer {
public:
    // Best: the high-resolution timer if the system has one. Ordinary: what a system without
    // one gets, for the tests of that path.
    enum class Kind { Best, Ordinary };

    explicit PacingTimer(Kind kind = Kind::Best);
    ~PacingTimer();
    PacingTimer(const PacingTimer&) = delete;
    PacingTimer& operator=(const PacingTimer&) = delete;

    bool HighResolution() const { return highResolution_; }

    // Waits until left has passed or wake is set. True when the time has passed (the caller
    // checks its clock: a timer may end a wait a little early), false when wake is set.
    bool Wait(std::chrono::nanoseconds left, HANDLE wake) const;

private:
    HANDLE timer_ = nullptr;  // none only if the system refused both kinds
    bool highResolution_ = false;
    bool periodRaised_ = false;
};

}  // namespace sendtool
