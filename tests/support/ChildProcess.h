// A program run as a child process, as a shell would run it for a user: its standard input from a
// file, its standard output and error to descriptors of the caller's (or /dev/null), no other
// descriptor of the caller's, the caller's environment with some variables set. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcess {
public:
    // For outputFd and errorFd: the child starts with that descriptor closed.
    static constexpr int kClosed = -2;

    struct Setup {
        std::string input = "/dev/null";  // standard input: the file at this path; "": closed
        int outputFd = -1;                // standard output; -1: /dev/null; kClosed
        int errorFd = -1;                 // standard error; -1: /dev/null; kClosed
        // "NAME=value" entries that take the place of the caller's variables of those names.
        std::vector<std::string> environment;
    };

    // What Wait returns for a child that a signal ended (kSignalled + the signal) and for one
    // that did not end in time (kTimedOut; it is killed then).
    static constexpr int kSignalled = 1000;
    static constexpr int kTimedOut = -1;
    // What Ending returns while the child runs.
    static constexpr int kRunning = -3;

    // Starts command[0], a path, with the arguments that follow it; throws std::runtime_error
    // when it cannot be started.
    ChildProcess(const std::vector<std::string>& command, const Setup& setup);
    // Kills the child if it has not ended.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Waits for the child's end, at most giveUp: its exit status, kSignalled + the signal that
    // ended it, or kTimedOut.
    int Wait(std::chrono::milliseconds giveUp);

    // Whether the child has ended, without waiting: its ending as Wait gives it, or kRunning.
    int Ending();

    // What a result of Wait means, in words: "exit status 1", "signal 9", ...
    static std::string Describe(int ending);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int ending_ = kTimedOut;
};
