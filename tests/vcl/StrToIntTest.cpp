/*
 * Checks the conversions between text and 32-bit integers, and the text of a clock time, mostly
 * from tables. StrToInt is tested from both sides: one table pairs texts with their values,
 * another lists texts that must raise EConvertError with the text quoted unchanged. The case names
 * of those two tables become part of the test names, so within a table they must be unique and
 * made of letters, digits or underscores.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "SysUtils.h"

namespace {

struct Accepted {
    const char* name;
    std::string text;
    std::int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, GivesTheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Decimal text must lie within the signed range, while hexadecimal text is read as a 32-bit
// pattern: "$FFFFFFFF" is -1 and "$80000000" the smallest value. Leading zeros do not count
// towards the eight digits.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntAccepts,
    testing::Values(
        Accepted{"Zero", "0", 0}, Accepted{"Plain", "42", 42}, Accepted{"Plus", "+42", 42},
        Accepted{"Minus", "-42", -42}, Accepted{"MinusZero", "-0", 0},
        Accepted{"LeadingZeros", "007", 7}, Accepted{"LeadingSpace", " 42", 42},
        Accepted{"LeadingSpaces", "   -7", -7}, Accepted{"Int32Max", "2147483647", 2147483647},
        Accepted{"PlusInt32Max", "+2147483647", 2147483647},
        Accepted{"Int32Min", "-2147483648", INT32_MIN},
        Accepted{"ZeroPaddedMax", "00000000002147483647", 2147483647},
        Accepted{"DollarUpper", "$1F", 31}, Accepted{"DollarLower", "$1f", 31},
        Accepted{"SmallX", "x1F", 31}, Accepted{"CapitalX", "X1f", 31},
        Accepted{"ZeroSmallX", "0x1F", 31}, Accepted{"ZeroCapitalX", "0X1f", 31},
        Accepted{"HexZero", "$0", 0}, Accepted{"ZeroXZero", "0x0", 0},
        Accepted{"HexAllDigits", "$ABCDEF", 11259375}, Accepted{"HexSpaces", "  $10", 16},
        Accepted{"EightF", "$FFFFFFFF", -1}, Accepted{"EightFLower", "0xffffffff", -1},
        Accepted{"HexMax", "$7FFFFFFF", 2147483647}, Accepted{"HexMin", "$80000000", INT32_MIN},
        Accepted{"HexLeadingZero", "$000000001", 1},
        Accepted{"HexLeadingZeros", "0x00000000FFFFFFFF", -1}),
    [](const testing::TestParamInfo<Accepted>& row) { return std::string(row.param.name); });

struct Refused {
    const char* name;
    std::string text;
};

class StrToIntRefuses : public testing::TestWithParam<Refused> {};

TEST_P(StrToIntRefuses, WithTheTextAsTyped) {
    const std::string& text = GetParam().text;
    try {
        StrToInt(text);
        // Without this a text that is wrongly accepted would pass unnoticed, as the check of the
        // message runs only in the handler.
        ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
    }
}

// Blanks may only lead: a tab, or a space after the number, is refused. A sign goes with decimal
// text only, and a ninth hexadecimal digit is too many unless the surplus is zeros in front.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntRefuses,
    testing::Values(
        Refused{"Empty", ""}, Refused{"Space", " "}, Refused{"MinusAlone", "-"},
        Refused{"PlusAlone", "+"}, Refused{"DollarAlone", "$"}, Refused{"XAlone", "x"},
        Refused{"ZeroXAlone", "0x"}, Refused{"Name", "Edit1"}, Refused{"TrailingSpace", "12 "},
        Refused{"LeadingTab", "\t42"}, Refused{"TrailingTab", "42\t"},
        Refused{"TrailingNewline", "42\n"}, Refused{"InnerSpace", "1 2"},
        Refused{"SpaceAfterSign", "- 1"}, Refused{"TwoSigns", "+-1"}, Refused{"DoubleMinus", "--1"},
        Refused{"Exponent", "1e3"}, Refused{"Fraction", "1.0"},
        Refused{"AboveInt32Max", "2147483648"}, Refused{"PlusAboveInt32Max", "+2147483648"},
        Refused{"BelowInt32Min", "-2147483649"}, Refused{"Huge", "99999999999999999999"},
        Refused{"NineHexDigits", "$123456789"}, Refused{"NineHexF", "0x1FFFFFFFF"},
        Refused{"MinusHex", "-$1"}, Refused{"PlusHex", "+0x1"}, Refused{"HexSign", "$-1"},
        Refused{"HexNotDigit", "$G"}, Refused{"ZeroXNotDigit", "0xG"},
        Refused{"SpaceAfterDollar", "$ 1"}, Refused{"TwoDollars", "$$1"},
        Refused{"ZeroZeroX", "00x1"}, Refused{"HexTrailingSpace", "$1F "},
        Refused{"Cyrillic", "\xD0\x9F"}),
    [](const testing::TestParamInfo<Refused>& row) { return std::string(row.param.name); });

TEST(StrToIntMessage, KeepsTheBlanksOfTheText) {
    EXPECT_THROW(
        {
            try {
                // The blank at the end is what gets this refused; the two in front would be
                // accepted, yet the message must show all three.
                StrToInt("  12 ");
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "'  12 ' is not a valid integer value");
                // Passes the exception on with its own type, though it was caught as the base
                // class, so that EXPECT_THROW can still check for EConvertError.
                throw;
            }
        },
        EConvertError);
}

struct Decimal {
    std::int32_t value;
    const char* text;
};

class IntToStrTable : public testing::TestWithParam<Decimal> {};

TEST_P(IntToStrTable, WritesDecimalText) {
    EXPECT_EQ(IntToStr(GetParam().value), GetParam().text);
}

// The smallest value is the delicate one: its magnitude, 2147483648, has no positive 32-bit
// counterpart, so it cannot simply be negated before its digits are written.
INSTANTIATE_TEST_SUITE_P(Table, IntToStrTable,
                         testing::Values(Decimal{0, "0"}, Decimal{7, "7"}, Decimal{10, "10"},
                                         Decimal{255, "255"}, Decimal{-2, "-2"},
                                         Decimal{-123, "-123"}, Decimal{INT32_MAX, "2147483647"},
                                         Decimal{INT32_MIN, "-2147483648"}));

struct Clock {
    int hours;
    int minutes;
    int seconds;
    const char* text;
};

class ClockTextTable : public testing::TestWithParam<Clock> {};

TEST_P(ClockTextTable, TwoDigitsEach) {
    const Clock& c = GetParam();
    EXPECT_EQ(ClockText(c.hours, c.minutes, c.seconds), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockTextTable,
                         testing::Values(Clock{0, 0, 0, "00:00:00"}, Clock{9, 5, 7, "09:05:07"},
                                         Clock{12, 30, 0, "12:30:00"},
                                         Clock{23, 59, 59, "23:59:59"}));

TEST(LocalClockText, IsATimeOfDay) {
    // The time of the run is not known, so only the form is checked, over the whole text. Seconds
    // may reach 60 for a leap second.
    EXPECT_TRUE(std::regex_match(LocalClockText(),
                                 std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:([0-5][0-9]|60)")));
}

}  // namespace
