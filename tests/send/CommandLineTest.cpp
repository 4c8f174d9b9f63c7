/*
 * Runs sendtool::ParseCommandLine over two tables of argument lists and checks the CommandLine it
 * returns. Rows of the first table must end in Action::Send and have their options compared,
 * defaults included; rows of the second must end in Action::Refuse with the exact error text. The
 * lists hold no program name, so the first element is already an option or a file. Errors come
 * back by value, in line.error, not as exceptions. Help is tested apart at the end, by its action
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using stream::Edition;

using sendtool::CommandLine;
using Action = sendtool::CommandLine::Action;

// One argument list and the six values expected from it. Every row states all six, so it also
// shows that an option leaves the others at their defaults: edition D, port 1, no device path,
// speed 1, no UTF-8, no file.
struct AcceptedCase {
    // Becomes part of the test's name, so GoogleTest needs it unique within the table and made of
    // letters, digits and underscores only.
    const char* name;
    std::vector<std::string> arguments;
    Edition edition;
    // A device path does not set it, so the rows with a path alone expect the default 1. A number
    // may have a leading blank and be hexadecimal after $: " $A" gives 10.
    int portNum;
    // A later port number empties it: "/dev/pts/4" followed by "3" leaves "" here and 3 in
    // portNum.
    std::string devicePath;
    // Hexadecimal may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is
    // refused in the second table.
    std::int32_t speed;
    bool utf8;
    std::string file;
};

// GoogleTest finds this through the row's namespace and shows the name when a test fails; without
// it the row would be printed as raw bytes.
void PrintTo(const AcceptedCase& row, std::ostream* out) {
    *out << row.name;
}

class AcceptedCommandLine : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheOptions) {
    const AcceptedCase& c = GetParam();
    const CommandLine line = sendtool::ParseCommandLine(c.arguments);
    // Ends the test on a refusal and prints the parser's message, as comparing the options would
    // then only bury the cause.
    ASSERT_EQ(line.action, Action::Send) << line.error;
    EXPECT_EQ(line.options.edition, c.edition);
    EXPECT_EQ(line.options.portNum, c.portNum);
    EXPECT_EQ(line.options.devicePath, c.devicePath);
    EXPECT_EQ(line.options.speed, c.speed);
    EXPECT_EQ(line.options.utf8, c.utf8);
    EXPECT_EQ(line.options.file, c.file);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptedCommandLine,
    testing::Values(
        // name, arguments, edition, port, device path, speed, utf8, file
        AcceptedCase{"Defaults", {}, Edition::D, 1, "", 1, false, ""},
        AcceptedCase{"EditionS", {"--edition", "S"}, Edition::S, 1, "", 1, false, ""},
        AcceptedCase{"EditionLowerCaseWithEquals", {"--edition=c"}, Edition::C, 1, "", 1, false, ""},
        AcceptedCase{"PortNumber", {"--port", "2"}, Edition::D, 2, "", 1, false, ""},
        AcceptedCase{"PortAsTheComFieldTakesIt", {"--port", " $A"}, Edition::D, 10, "", 1, false, ""},
        AcceptedCase{"PortZeroIsANumber", {"--port=0"}, Edition::D, 0, "", 1, false, ""},
        AcceptedCase{"DevicePath", {"--port", "/dev/serial/by-id/usb-quillon-sign"}, Edition::D, 1, "/dev/serial/by-id/usb-quillon-sign", 1, false, ""},
        AcceptedCase{"DeviceNameWithoutFolder", {"--port", "pts7"}, Edition::D, 1, "pts7", 1, false, ""},
        AcceptedCase{"LastPortCounts", {"--port", "/dev/pts/4", "--port", "3"}, Edition::D, 3, "", 1, false, ""},
        AcceptedCase{"NegativeSpeed", {"--edition", "S", "--speed", "-2"}, Edition::S, 1, "", -2, false, ""},
        AcceptedCase{"HexadecimalSpeed", {"--speed=$FFFFFFFF"}, Edition::D, 1, "", -1, false, ""},
        AcceptedCase{"Utf8AndFile", {"--utf8", "clock.txt"}, Edition::D, 1, "", 1, true, "clock.txt"},
        AcceptedCase{"FileBeforeOptions", {"clock.txt", "--edition", "S"}, Edition::S, 1, "", 1, false, "clock.txt"},
        AcceptedCase{"DashIsStandardInput", {"-", "--utf8"}, Edition::D, 1, "", 1, true, "-"},
        AcceptedCase{"DoubleDashEndsOptions", {"--", "--utf8"}, Edition::D, 1, "", 1, false, "--utf8"},
        AcceptedCase{"ValueThatLooksLikeAnOption", {"--port", "--utf8"}, Edition::D, 1, "--utf8", 1, false, ""}),
    [](const testing::TestParamInfo<AcceptedCase>& row) { return std::string(row.param.name); });
// clang-format on

struct RefusedCase {
    const char* name;
    // The order matters in MissingValue: --port has to be last, since with --utf8 after it, it
    // would take that as its value, as ValueThatLooksLikeAnOption shows.
    std::vector<std::string> arguments;
    std::string error;
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhatIsWrong) {
    const CommandLine line = sendtool::ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, Action::Refuse);
    EXPECT_EQ(line.error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedCommandLine,
    testing::Values(
        RefusedCase{"UnknownEdition", {"--edition", "X"}, "--edition: 'X' is no edition: S, D or C"},
        RefusedCase{"EditionByName", {"--edition=quillon-s"}, "--edition: 'quillon-s' is no edition: S, D or C"},
        RefusedCase{"SpeedNotAnInteger", {"--speed", "1.5"}, "--speed: '1.5' is not a valid integer value"},
        RefusedCase{"SpeedBeyond32Bits", {"--speed", "2147483648"}, "--speed: '2147483648' is not a valid integer value"},
        RefusedCase{"MissingValue", {"--utf8", "--port"}, "--port needs a value"},
        RefusedCase{"EmptyPort", {"--port="}, "--port: a port number or a device path is needed"},
        RefusedCase{"PortBeyond32Bits", {"--port", "2147483648"}, "--port: '2147483648' is not a valid integer value"},
        RefusedCase{"PortOfElevenDigits", {"--port=99999999999"}, "--port: '99999999999' is not a valid integer value"},
        RefusedCase{"Utf8WithAValue", {"--utf8=yes"}, "--utf8 takes no value"},
        RefusedCase{"UnknownOption", {"--verbose"}, "unknown option '--verbose'"},
        RefusedCase{"UnknownShortOption", {"-x", "clock.txt"}, "unknown option '-x'"},
        RefusedCase{"TwoFiles", {"a.txt", "-"}, "one file at most: 'a.txt' and '-'"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(HelpCommandLine, WinsOverEverythingBeforeIt) {
    EXPECT_EQ(sendtool::ParseCommandLine({"-h"}).action, Action::Help);
    // Help comes last here, after an edition and a file that would give Action::Send by
    // themselves.
    EXPECT_EQ(sendtool::ParseCommandLine({"--edition", "S", "a.txt", "--help"}).action,
              Action::Help);
}

}  // namespace
