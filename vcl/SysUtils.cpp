/*
 * Converts typed text to 32-bit integers and formats integers and clock times. StrToInt skips
 * leading spaces, picks the hexadecimal or the decimal parser by the prefix, and throws when the
 * parser returns no value. Both parsers read to the end of the text and fail at the first
 * character that is no digit.
 */
#include "SysUtils.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

// Held in 64 bits so that the lowest value can be negated: 2147483648 does not fit 32.
constexpr std::int64_t kInt32Min = INT32_MIN;
constexpr std::int64_t kInt32Max = INT32_MAX;
constexpr int kMaxHexDigits = 8;  // one 32-bit pattern

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the hexadecimal prefix at pos ("$", "x", "X", "0x", "0X"), or 0 when there is none.
std::size_t HexPrefixLength(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const char c = text[pos];
    if (c == '$' || c == 'x' || c == 'X') {
        return 1;
    }
    // A zero without an x is an ordinary decimal digit, so "012" gives 12.
    if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        return 2;
    }
    return 0;
}

// Leading zeros do not count towards the eight digits: "$000000001" is 1.
std::optional<std::int32_t> ParseHex(const std::string& text, std::size_t pos) {
    // A prefix alone, such as "$", is no number.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    int significant = 0;
    for (; pos < text.size(); ++pos) {
        const std::optional<int> digit = HexDigit(text[pos]);
        if (!digit) {
            return std::nullopt;
        }
        // Counting starts at the first nonzero digit. "$0012" has two significant digits and gives
        // 18; a ninth would push the first out of the pattern.
        if (pattern != 0 || *digit != 0) {
            if (++significant > kMaxHexDigits) {
                return std::nullopt;
            }
        }
        pattern = (pattern << 4) | static_cast<std::uint32_t>(*digit);
    }
    // Patterns with the top bit set turn negative: "$80000000" gives -2147483648.
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ParseDecimal(const std::string& text, std::size_t pos) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Refuses an empty text and a lone sign.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    // The magnitude is kept within kInt32Max + 1, so it never overflows 64 bits.
    const std::int64_t limit = negative ? -kInt32Min : kInt32Max;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDecimalDigit(text[pos])) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Checked after each digit: "2147483648" fails at its last one, while "-2147483648" just
        // meets its limit.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    // The prefix is looked for before any sign, so "-$5" goes to ParseDecimal, which stops at the
    // "$".
    const std::size_t prefix = HexPrefixLength(text, pos);
    const std::optional<std::int32_t> value =
        prefix != 0 ? ParseHex(text, pos + prefix) : ParseDecimal(text, pos);
    if (!value) {
        throw EConvertError("'" + text + "' is not a valid integer value");
    }
    return *value;
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

std::string ClockText(int hours, int minutes, int seconds) {
    // Room for any three ints: 3 x 11 characters, two colons and the final zero make 36.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
    return buffer;
}

std::string LocalClockText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A time that cannot be converted shows as "00:00:00".
    if (localtime_r(&now, &local) == nullptr) {
        return ClockText(0, 0, 0);
    }
    return ClockText(local.tm_hour, local.tm_min, local.tm_sec);
}
