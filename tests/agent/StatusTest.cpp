// The status the agent publishes: its JSON, its strings and its time stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Status.h"

namespace {

using namespace std::chrono_literals;
using agent::JsonString;
using agent::State;
using agent::Status;

// Checks the published status from its parts up: JsonString for quoting, Iso8601Utc for the time
// stamp, then StatusJson, whose output holds both. Results are compared as exact text, so a change
// in field order, spacing or the case of hex digits fails a test.
struct StringCase {
    const char* name;
    std::string text;
    std::string json;
};

void PrintTo(const StringCase& c, std::ostream* out) {
    *out << c.name;
}

class JsonStrings : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStrings, AreValidJsonWhateverTheTextHolds) {
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStrings,
    testing::Values(
        StringCase{"Plain", "Device failed", "\"Device failed\""},
        StringCase{"QuoteAndBackslash", "say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        StringCase{"ControlCharacters", "a\nb\tc\x01\x7F", "\"a\\u000Ab\\u0009c\\u0001\\u007F\""},
        StringCase{"Utf8KeptAsItIs", "Привет 😀", "\"Привет 😀\""},
        StringCase{"BrokenUtf8Replaced", "/dev/\xFFx\xD0", "\"/dev/\xEF\xBF\xBDx\xEF\xBF\xBD\""}),
    [](const testing::TestParamInfo<StringCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(Iso8601Utc, IsUtcToTheMillisecond) {
    using std::chrono::system_clock;
    EXPECT_EQ(agent::Iso8601Utc(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    // 2026-12-20 08:15:03.250 UTC.
    EXPECT_EQ(agent::Iso8601Utc(system_clock::time_point{1797754503s + 250ms}),
              "2026-12-20T08:15:03.250Z");
    // Times before the epoch must round down: -1 ms is second -1 plus 999 ms. Rounding toward zero
    // would give second 0 and a negative fraction.
    EXPECT_EQ(agent::Iso8601Utc(system_clock::time_point{-1ms}), "1969-12-31T23:59:59.999Z");
}

TEST(StatusJson, HasItsFieldsInOrderAndNullWhereNothingIsSaid) {
    const auto at = std::chrono::system_clock::time_point{1797754503s};
    // A missing hash or frame count becomes null, but an empty message stays an empty string. The
    // whole second still shows its three decimals.
    EXPECT_EQ(agent::StatusJson(Status{State::Online, std::nullopt, std::nullopt, "", at}),
              R"({"state":"online","text_sha256":null,"frames":null,"message":"",)"
              R"("at":"2026-12-20T08:15:03.000Z"})");
    // The frame count is a bare number, the hash a quoted string.
    EXPECT_EQ(agent::StatusJson(Status{State::Error, "ab12", 513, "Port is not open.", at}),
              R"({"state":"error","text_sha256":"ab12","frames":513,)"
              R"("message":"Port is not open.","at":"2026-12-20T08:15:03.000Z"})");
    // StateName returns a C string, so the characters are compared and not the pointers. The names
    // for Online and Error are covered by the JSON above.
    EXPECT_STREQ(agent::StateName(State::Uploading), "uploading");
    EXPECT_STREQ(agent::StateName(State::Ok), "ok");
    EXPECT_STREQ(agent::StateName(State::Offline), "offline");
}

}  // namespace
