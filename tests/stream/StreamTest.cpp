/*
 * Joins a count back from its hundreds, tens and ones and from its two partial counts, and
 * compares both results with the expected ones row by row. The expected values are 64-bit because
 * the last row passes 32 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CountSplit.h"
#include "DigitSplit.h"

namespace {

// What a received header announces: the sign reads counts of up to 32 bits each, so their sum
// can pass 32 bits.
struct JoinCase {
    const char* name;
    stream::DigitParts digits;
    stream::CountSplit counts;
    std::int64_t fromDigits;
    std::int64_t fromCounts;
};

class Join : public testing::TestWithParam<JoinCase> {};

TEST_P(Join, GivesTheAnnouncedLength) {
    EXPECT_EQ(stream::JoinDigits(GetParam().digits), GetParam().fromDigits);
    EXPECT_EQ(stream::JoinCounts(GetParam().counts), GetParam().fromCounts);
}

// {1, 12, 30} gives 1 * 100 + 12 * 10 + 30 = 250, so digits above nine carry over. The largest
// digits give 2147483647 * 111 = 238370684817, which needs 64-bit arithmetic from the first
// multiplication on.
INSTANTIATE_TEST_SUITE_P(
    Table, Join,
    testing::Values(JoinCase{"Zero", {0, 0, 0}, {0, 0}, 0, 0},
                    JoinCase{"AsSent", {3, 4, 5}, {255, 90}, 345, 345},
                    JoinCase{"DigitsAboveNine", {1, 12, 30}, {300, 5}, 250, 305},
                    JoinCase{"Largest",
                             {2147483647, 2147483647, 2147483647},
                             {2147483647, 2147483647},
                             238370684817,
                             4294967294}),
    [](const testing::TestParamInfo<JoinCase>& row) { return std::string(row.param.name); });

}  // namespace
