// Where texts from the broker wait for the sign: one upload at a time, so a text that comes
// while another is being uploaded waits, and only the newest waiting one is uploaded next; the
// ones it replaced are counted as skipped. The broker's thread puts, the agent's main thread
// takes. Plain C++: no I/O.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace agent {

// A payload as it came, judged at once: its hash, and why it cannot be uploaded, if it cannot.
// A refused payload's bytes are not kept.
struct IncomingText {
    std::string payload;
    std::string sha256;
    std::optional<std::string> refusal;
};

// Judges the payload (PayloadCheck.h) and hashes it.
IncomingText Receive(std::string payload);

class TextMailbox {
public:
    // How many skipped texts are named by their hash; more are only counted.
    static constexpr std::size_t kNamedSkips = 8;

    struct Turn {
        enum class Kind { Text, TimedOut, Stopped, Failed };
        Kind kind = Kind::TimedOut;
        IncomingText text;                  // for Text
        std::size_t skipped = 0;            // for Text: texts replaced while it waited
        std::vector<std::string> skippedSha256;  // the first kNamedSkips of them
        std::string failure;                // for Failed
    };

    // The newest text; one still waiting is replaced and counted as skipped.
    void Put(IncomingText text);
    // The agent is to stop; every later Next says so.
    void Stop();
    // The agent cannot go on (the broker refused it); every later Next says so, after Stop.
    void Fail(std::string message);

    // Waits for the next text, at most until the deadline when one is given: Stopped first,
    // then Failed, then a waiting text, else TimedOut at the deadline.
    Turn Next(std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<IncomingText> waiting_;
    std::size_t skipped_ = 0;
    std::vector<std::string> skippedSha256_;
    bool stopped_ = false;
    std::optional<std::string> failure_;
};

}  // namespace agent
