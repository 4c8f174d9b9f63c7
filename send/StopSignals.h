// Stopping an upload at once: SIGINT and SIGTERM on POSIX systems, Ctrl+C and Ctrl+Break on
// Windows. The handler notes the stop and wakes the waits below, so that a wait between two
// frames ends the moment a stop comes, however close to the start of the wait. One file per
// system: StopSignalsPosix.cpp, StopSignalsWin32.cpp.
#pragma once

#include <chrono>
#include <memory>

namespace sendtool {

class StopSignals {
public:
    // Installs the handlers, also where whoever started the program had the stop ignored (a
    // background job, a process group of its own on Windows); one object at a time. Throws
    // Exception when the system refuses.
    StopSignals();
    // Puts the default handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal of the first stop that came (SIGINT for Ctrl+C and Ctrl+Break), 0 while none
    // has. The program's exit status after a stop is 128 plus this.
    int Caught() const;

    // Waits until the deadline on the steady clock, to well under a millisecond where the
    // system's timers allow it (on Windows a high-resolution waitable timer, or the system
    // timer at 1 ms for as long as this object lives). Returns false, at once, when a stop has
    // come (also one that came before the call).
    bool SleepUntil(std::chrono::steady_clock::time_point deadline) const;

    // Waits until fd has something to read, or its end. Returns false, at once, when a stop has
    // come. Where the system cannot tell (a Windows pipe that Wine does not let one peek into)
    // it returns true at once and the read that follows waits.
    bool WaitReadable(int fd) const;

private:
    struct Waits;  // the system's objects that the waits watch
    std::unique_ptr<Waits> waits_;
};

}  // namespace sendtool
