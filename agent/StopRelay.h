// Hands a stop signal (SIGINT, SIGTERM) to the mailbox, so that the agent's main loop, waiting
// there for a text, wakes at once. The upload itself watches the signals directly.
#pragma once

#include <thread>

#include "StopSignals.h"
#include "TextMailbox.h"

namespace agent {

class StopRelay {
public:
    // Throws Exception when the system refuses a pipe.
    StopRelay(const sendtool::StopSignals& stop, TextMailbox& mailbox);
    ~StopRelay();
    StopRelay(const StopRelay&) = delete;
    StopRelay& operator=(const StopRelay&) = delete;

private:
    int quitRead_ = -1;
    int quitWrite_ = -1;
    std::thread thread_;
};

}  // namespace agent
