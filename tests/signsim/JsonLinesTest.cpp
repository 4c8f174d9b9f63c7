/*
 * Pins the exact text of the JSON lines for frames and uploads, so key order, spacing and escaping
 * cannot change without a failure here. Frame lines are compared directly; uploads run through a
 * table in which each row pairs a decoded upload with its whole expected line.
 */
#include <gtest/gtest.h>

#include <string>

#include "JsonLines.h"

namespace signsim {
namespace {

// The keys "bytes" and "late" are left out when their values are zero.
TEST(JsonLinesTest, FrameLines) {
    EXPECT_EQ(FrameLine({1, "0", Micros{0}}), R"({"frame":1,"hex":"30","ms":0})");
    // Times are cut down to whole milliseconds, not rounded: 30'999 microseconds give 30. Hex
    // digits are lower case.
    EXPECT_EQ(FrameLine({7, "\xC6\x0D", Micros{30'999}}), R"({"frame":7,"hex":"c60d","ms":30})");
    // A frame cut short: the bytes kept and how many it held.
    EXPECT_EQ(FrameLine({2, "AB", Micros{40'000}, 5'000'000'000}),
              R"({"frame":2,"hex":"4142","ms":40,"bytes":5000000002})");
    // A frame read late: by how much, in whole milliseconds.
    EXPECT_EQ(FrameLine({9, "AB", Micros{240'000}, 0, Micros{35'800}}),
              R"({"frame":9,"hex":"4142","ms":240,"late":35})");
}

struct UploadLineCase {
    const char* name;
    // Passed beside the upload, which does not carry its own number.
    int number;
    DecodedUpload upload;
    std::string line;
};

class UploadLineTest : public ::testing::TestWithParam<UploadLineCase> {};

TEST_P(UploadLineTest, IsOneJsonObject) {
    EXPECT_EQ(UploadLine(GetParam().number, GetParam().upload), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Uploads, UploadLineTest,
    ::testing::Values(
        UploadLineCase{
            "D_TwoLetters", 1, DecodedUpload{stream::Edition::D, 2, std::nullopt, "AB", 513, {}},
            R"({"upload":1,"edition":"D","length":2,"speed":null,"text":"AB","frames":513,)"
            R"("anomalies":[]})"},
        UploadLineCase{
            "S_EscapesAndCyrillic", 12,
            DecodedUpload{stream::Edition::S,
                          7,
                          -2,
                          "\xC6\"\\\r\n\x01\x7F",
                          510,
                          {"frame 5 holds 2 bytes: frames merged", "too few frames: 510 of 512"}},
            "{\"upload\":12,\"edition\":\"S\",\"length\":7,\"speed\":-2,"
            "\"text\":\"Ж\\\"\\\\\\r\\n\\u0001\x7F\",\"frames\":510,"
            "\"anomalies\":[\"frame 5 holds 2 bytes: frames merged\","
            "\"too few frames: 510 of 512\"]}"},
        UploadLineCase{
            "C_HeaderUnreadable", 2,
            DecodedUpload{stream::Edition::C,
                          std::nullopt,
                          std::nullopt,
                          "",
                          2,
                          {"header frame 2 is not a decimal count: \"\\x0D\""}},
            R"({"upload":2,"edition":"C","length":null,"speed":null,"text":"","frames":2,)"
            R"("anomalies":["header frame 2 is not a decimal count: \"\\x0D\""]})"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace signsim
