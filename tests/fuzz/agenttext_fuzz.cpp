// What quillon-agent reads from outside, as any bytes: a payload from the broker is taken only
// as UTF-8 text within its size, never with a control character other than tab, CR and LF; the
// same bytes as a credentials file give a user and a password or Exception; and any text made
// a JSON string for the status is valid JSON in UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CodePage.h"
#include "Credentials.h"
#include "PayloadCheck.h"
#include "Status.h"
#include "SysUtils.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Well-formed UTF-8 throughout; each character passed to the check.
template <typename CharacterCheck>
bool IsUtf8(const std::string& text, CharacterCheck check) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t character = 0;
        const std::size_t length = codepage::DecodeUtf8(text, pos, character);
        if (length == 0 || !check(character)) {
            return false;
        }
        pos += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    if (!agent::PayloadRefusal(bytes)) {
        Check(!bytes.empty() && bytes.size() <= agent::kMaxPayloadBytes);
        Check(IsUtf8(bytes, [](char32_t c) {
            return (c >= 0x20 && c != 0x7F) || c == U'\t' || c == U'\n' || c == U'\r';
        }));
    }

    try {
        const agent::Credentials credentials = agent::ParseCredentials(bytes, "fuzz");
        Check(!credentials.user.empty());
        Check(credentials.user.find('\n') == std::string::npos);
        Check(credentials.password.find('\n') == std::string::npos);
    } catch (const Exception&) {
    }

    const std::string json = agent::JsonString(bytes);
    Check(json.size() >= 2 && json.front() == '"' && json.back() == '"');
    bool escaped = false;
    Check(IsUtf8(json.substr(1, json.size() - 2), [&](char32_t c) {
        if (escaped) {
            escaped = false;
            return c == U'"' || c == U'\\' || c == U'u';
        }
        if (c == U'\\') {
            escaped = true;
            return true;
        }
        return c >= 0x20 && c != U'"' && c != 0x7F;
    }));
    Check(!escaped);
    return 0;
}
