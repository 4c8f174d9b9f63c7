// SIGINT and SIGTERM stop an upload at once. The handler notes the signal and writes to a pipe
// of its own, so that a wait between two frames wakes the moment a signal comes, however close
// to the start of the wait.
#pragma once

#include <chrono>

namespace sendtool {

class StopSignals {
public:
    // Installs the handlers; one object at a time. Throws Exception when the system refuses.
    StopSignals();
    // Puts the default handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first stop signal that came, 0 while none has.
    int Caught() const;

    // Waits until the deadline on the steady clock. Returns false, at once, when a stop signal
    // has come (also one that came before the call).
    bool SleepUntil(std::chrono::steady_clock::time_point deadline) const;

    // Waits until fd has something to read, or its end. Returns false, at once, when a stop
    // signal has come.
    bool WaitReadable(int fd) const;

private:
    int wakeRead_ = -1;
};

}  // namespace sendtool
