// String routines and the exception classes that the programs and the serial component share.
// Plain C++: no Qt, no I/O.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The base of every error the programs raise; the standard error display shows Message().
// Messages are UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised by StrToInt.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Integer conversion of a typed text: leading spaces, then an optional sign and decimal digits,
// or a hexadecimal number after "$", "x" or "0x" (either case); nothing may follow; the value
// must fit 32 bits (up to eight hexadecimal digits are taken as a 32-bit pattern, so "$FFFFFFFF"
// is -1; leading zeros do not count, so "$000000001" is 1). A sign before a hexadecimal
// prefix is refused. Anything else throws EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// Decimal text: "%i" of the value, no padding, minus sign only when negative.
std::string IntToStr(std::int32_t value);

// "hh:mm:ss", 24-hour, two digits each.
std::string ClockText(int hours, int minutes, int seconds);

// ClockText of the current local time, seconds truncated.
std::string LocalClockText();
