/*
 * Checks SplitDigits against a table of numbers and their expected hundreds, tens and units. Each
 * row becomes one named test, which splits its number and compares the three parts separately. The
 * hundreds part is not cut to one digit, so 1000 gives 10, 0 and 0. With a negative number each
 * nonzero part carries the minus sign, down to INT32_MIN, which has no positive counterpart.
 */
#include "DigitSplit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using stream::DigitParts;
using stream::SplitDigits;

struct Row {
    const char* name;
    std::int32_t n;
    DigitParts parts;
};

class SplitDigitsTable : public testing::TestWithParam<Row> {};

TEST_P(SplitDigitsTable, GivesHundredsTensUnits) {
    const DigitParts got = SplitDigits(GetParam().n);
    const DigitParts& want = GetParam().parts;
    EXPECT_EQ(got.hundreds, want.hundreds);
    EXPECT_EQ(got.tens, want.tens);
    EXPECT_EQ(got.units, want.units);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitDigitsTable,
    testing::Values(Row{"Zero", 0, {0, 0, 0}}, Row{"Units", 7, {0, 0, 7}},
                    Row{"Tens", 42, {0, 4, 2}}, Row{"ThreeDigits", 345, {3, 4, 5}},
                    Row{"Thousand", 1000, {10, 0, 0}}, Row{"Max", 2147483647, {21474836, 4, 7}},
                    Row{"MinusUnits", -5, {0, 0, -5}}, Row{"MinusTens", -40, {0, -4, 0}},
                    Row{"MinusThreeDigits", -123, {-1, -2, -3}},
                    Row{"MinusHundred", -100, {-1, 0, 0}},
                    Row{"Min", INT32_MIN, {-21474836, -4, -8}}),
    [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
