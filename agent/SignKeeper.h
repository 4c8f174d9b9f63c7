// The agent's main loop: takes the texts from the mailbox one at a time and uploads each to the
// sign through quillon-send's upload loop (the same frames, port settings, pace and messages),
// saying at each step what it does in a status. Two uploads are at least 2 s apart, so that the
// sign takes them as two. A text whose upload failed (the port did not
// open, the device failed) is tried again after a wait that doubles from 1 s up to 60 s, for as
// long as no newer text has come.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Backoff.h"
#include "CommandLine.h"
#include "SerialPort.h"
#include "Status.h"
#include "StopSignals.h"
#include "TextMailbox.h"

namespace agent {

class SignKeeper {
public:
    enum class End { Stopped, Failed };

    // report is called with each new status, log with each line for the log; both on the
    // thread that runs Run.
    SignKeeper(const sendtool::SignOptions& sign, TextMailbox& mailbox,
               const sendtool::StopSignals& stop, std::function<void(const Status&)> report,
               std::function<void(const std::string&)> log);

    // Reports "online", then uploads until a stop (SIGINT, SIGTERM: an upload in progress ends
    // at once) or until the mailbox says the agent cannot go on. The port is closed when it
    // returns.
    End Run();

    // The status "offline" with the given message and the text the sign was last given whole.
    // Any thread may ask.
    Status Offline(const std::string& message) const;

private:
    enum class Outcome { Sent, Failed, Stopped };
    Outcome Upload(const IncomingText& text, const std::string& skippedNote);
    void Report(State state, const std::optional<std::string>& sha256, std::optional<int> frames,
                const std::string& message);

    sendtool::SignOptions sign_;
    TextMailbox& mailbox_;
    const sendtool::StopSignals& stop_;
    std::function<void(const Status&)> report_;
    std::function<void(const std::string&)> log_;
    SerialPort port_;

    mutable std::mutex mutex_;
    std::optional<std::string> signText_;  // the SHA-256 of the text last uploaded whole
};

// What the status says of the texts a new one replaced while it waited: "" for none, else
// "skipped 2 older texts that came during the last upload: <sha256>, <sha256>".
std::string SkippedNote(std::size_t skipped, const std::vector<std::string>& sha256);

}  // namespace agent
