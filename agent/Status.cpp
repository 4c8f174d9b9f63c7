/*
 * Turns a status into the line of JSON that is published, by joining strings. StatusJson takes the
 * state's fixed name from StateName and passes free text through JsonString and the time through
 * Iso8601Utc. An optional field without a value comes out as a bare null, not as a string.
 */
#include "Status.h"

#include <cstdio>
#include <ctime>

#include "CodePage.h"

namespace agent {

const char* StateName(State state) {
    switch (state) {
        case State::Online:
            return "online";
        case State::Uploading:
            return "uploading";
        case State::Ok:
            return "ok";
        case State::Error:
            return "error";
        case State::Offline:
            return "offline";
    }
    // Reached only with a value outside the enum, as each State returns above.
    return "error";
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t character = 0;
        const std::size_t length = codepage::DecodeUtf8(text, pos, character);
        if (length == 0) {
            // The three bytes are U+FFFD in UTF-8. Moving on by a single byte lets the decoder
            // find the next good character: "A", 0xFF, "B" becomes A, the replacement, B.
            json += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        if (character == U'"' || character == U'\\') {
            json += '\\';
            json += static_cast<char>(character);
        } else if (character < 0x20 || character == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(character));
            json += escaped;
        } else {
            json.append(text, pos, length);
        }
        pos += length;
    }
    return json + "\"";
}

std::string Iso8601Utc(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    // duration_cast cuts toward zero: 250 ms before 1970 gives 0 s and -250 ms, which the
    // correction below turns into -1 s and 750 ms, printed as 1969-12-31T23:59:59.750Z.
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - seconds);
    if (millis.count() < 0) {  // a time before 1970: the milliseconds count up from the second
        seconds -= std::chrono::seconds(1);
        millis += std::chrono::seconds(1);
    }
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm utc{};
    ::gmtime_r(&whole, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis.count()));
    return text;
}

std::string StatusJson(const Status& status) {
    return std::string("{\"state\":\"") + StateName(status.state) + "\",\"text_sha256\":" +
           (status.textSha256 ? JsonString(*status.textSha256) : "null") + ",\"frames\":" +
           (status.frames ? std::to_string(*status.frames) : "null") +
           ",\"message\":" + JsonString(status.message) + ",\"at\":\"" + Iso8601Utc(status.at) +
           "\"}";
}

}  // namespace agent
