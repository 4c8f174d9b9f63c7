/*
 * Checks the command line parser from both ends: what an argument list turns into, and the exact
 * message with which a bad one is refused. Good lists are compared member by member with the
 * returned Options. Bad ones are rows of BadCase, each run as a test of its own that expects
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"

namespace signsim {
namespace {

using std::chrono::milliseconds;

TEST(OptionsTest, Defaults) {
    const Options options = ParseOptions({});
    EXPECT_EQ(options.edition, stream::Edition::D);
    EXPECT_EQ(options.framePause, milliseconds{10});
    EXPECT_EQ(options.uploadPause, milliseconds{1000});
    EXPECT_EQ(options.device, "");
    EXPECT_EQ(options.pathFile, "");
    EXPECT_EQ(options.fontPath, "");
    EXPECT_FALSE(options.jsonl);
    EXPECT_FALSE(options.help);
}

TEST(OptionsTest, EveryOption) {
    // Values come both as a separate argument and after '='. The switch --jsonl stands right
    // before the device, so the test also fails if it swallowed the next argument as its value.
    const Options options =
        ParseOptions({"--edition", "S", "--pause-ms", "5", "--upload-pause-ms=300", "--path-file",
                      "/tmp/sign.path", "--font=/tmp/f.psf", "--jsonl", "/dev/pts/9"});
    EXPECT_EQ(options.edition, stream::Edition::S);
    EXPECT_EQ(options.framePause, milliseconds{5});
    EXPECT_EQ(options.uploadPause, milliseconds{300});
    EXPECT_EQ(options.device, "/dev/pts/9");
    EXPECT_EQ(options.pathFile, "/tmp/sign.path");
    EXPECT_EQ(options.fontPath, "/tmp/f.psf");
    EXPECT_TRUE(options.jsonl);
    // A lower case letter names the edition as well.
    EXPECT_EQ(ParseOptions({"--edition=c"}).edition, stream::Edition::C);
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class BadOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptionsTest, SaysWhatIsWrong) {
    try {
        ParseOptions(GetParam().args);
        // Reached only if nothing was thrown, when the catch below would not run and the test
        // would pass unnoticed.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        // Compares the characters; EXPECT_EQ on two C strings would compare addresses.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// UploadPauseTooShort gives no upload pause, so 1000 meets the default of 1000: equal pauses are
// refused too.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadOptionsTest,
    ::testing::Values(
        BadCase{"Edition", {"--edition", "X"}, "--edition wants S, D or C, not 'X'"},
        BadCase{"ZeroPause",
                {"--pause-ms", "0"},
                "--pause-ms wants milliseconds from 1 to 60000, not '0'"},
        BadCase{"PauseNotANumber",
                {"--pause-ms=1e3"},
                "--pause-ms wants milliseconds from 1 to 60000, not '1e3'"},
        BadCase{"MissingValue", {"--path-file"}, "--path-file wants a value"},
        BadCase{"UploadPauseTooShort",
                {"--pause-ms", "1000"},
                "--upload-pause-ms must be longer than --pause-ms"},
        BadCase{"Unknown", {"--bogus"}, "unknown option '--bogus'"},
        BadCase{"JsonlWithValue", {"--jsonl=1"}, "unknown option '--jsonl=1'"},
        BadCase{"TwoDevices", {"/dev/a", "/dev/b"}, "more than one device: '/dev/a' and '/dev/b'"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace signsim
