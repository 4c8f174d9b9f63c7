// The agent's status as it publishes it, retained, on <topic>/status: one JSON object,
// {"state": …, "text_sha256": …, "frames": …, "message": …, "at": …}. Plain C++: no I/O.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace agent {

enum class State { Online, Uploading, Ok, Error, Offline };

struct Status {
    State state = State::Online;
    // The text spoken of: the payload's SHA-256; for online and offline the text the sign
    // was last given whole, as far as this agent knows. Null when there is none.
    std::optional<std::string> textSha256;
    // How many frames the text goes out in (512 or 513); null where no upload is spoken of.
    std::optional<int> frames;
    std::string message;  // what happened, in words; may be empty
    std::chrono::system_clock::time_point at;
};

// "online", "uploading", "ok", "error", "offline".
const char* StateName(State state);

// The status as one line of JSON, its fields in the order above.
std::string StatusJson(const Status& status);

// The text as a JSON string with its quotes. Quotes, backslashes and control characters are
// escaped; a byte that is not part of well-formed UTF-8 becomes U+FFFD, so that the result is
// always valid JSON in UTF-8 whatever the text holds (a device path, a system's message).
std::string JsonString(const std::string& text);

// The time in ISO 8601, UTC, to the millisecond: "2026-12-20T08:15:03.250Z".
std::string Iso8601Utc(std::chrono::system_clock::time_point time);

}  // namespace agent
