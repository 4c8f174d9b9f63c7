// StrToInt against a reading of its rules written here from scratch: the value it gives, or the
// error and its message, must agree with the reading for every text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "SysUtils.h"

namespace {

bool IsDigit(char c) {
    return std::string_view("0123456789").find(c) != std::string_view::npos;
}

bool IsHexDigit(char c) {
    return std::string_view("0123456789abcdefABCDEF").find(c) != std::string_view::npos;
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// Digit strings of equal length compare as their numbers do.
bool AtMost(const std::string& digits, const std::string& bound) {
    return digits.size() < bound.size() || (digits.size() == bound.size() && digits <= bound);
}

std::optional<std::int32_t> Hexadecimal(const std::string& body) {
    if (body.empty()) {
        return std::nullopt;
    }
    for (const char c : body) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    const std::string significant = WithoutLeadingZeros(body);
    if (significant.size() > 8) {
        return std::nullopt;
    }
    // Up to eight digits are one 32-bit pattern, the top bit being the sign.
    const unsigned long pattern =
        significant.empty() ? 0 : std::strtoul(significant.c_str(), nullptr, 16);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
}

std::optional<std::int32_t> Decimal(const std::string& text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        at = 1;
    }
    const std::string digits = text.substr(at);
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
    }
    const std::string significant = WithoutLeadingZeros(digits);
    if (!AtMost(significant, negative ? "2147483648" : "2147483647")) {
        return std::nullopt;
    }
    const long long magnitude =
        significant.empty() ? 0 : std::strtoll(significant.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Leading blanks; then "$", "x", "X", "0x" or "0X" and hexadecimal digits, or an optional sign
// and decimal digits; then nothing.
std::optional<std::int32_t> Reading(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::string rest = first == std::string::npos ? std::string() : text.substr(first);
    if (rest.rfind('$', 0) == 0 || rest.rfind('x', 0) == 0 || rest.rfind('X', 0) == 0) {
        return Hexadecimal(rest.substr(1));
    }
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        return Hexadecimal(rest.substr(2));
    }
    return Decimal(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Reading(text);
    std::optional<std::int32_t> got;
    try {
        got = StrToInt(text);
    } catch (const EConvertError& error) {
        // The message travels as a C string (what()): a zero byte in the text ends it there.
        const std::string message = "'" + text + "' is not a valid integer value";
        if (error.Message() != message.c_str()) {
            std::abort();
        }
    }
    if (got != expected) {
        std::abort();
    }
    // A value written out reads back as itself.
    if (got && StrToInt(IntToStr(*got)) != *got) {
        std::abort();
    }
    return 0;
}
