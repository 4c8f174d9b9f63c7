// --port on Windows: a port's name is its number (serial::PortNumForName has the rules).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// A COM name in either letter case becomes portNum, so "com12" gives 12. A name that does not fit
// the pattern goes to devicePath as it is: the colon in "COM3:" leaves the port at its default 1.
struct PortCase {
    const char* name;
    std::vector<std::string> arguments;
    // Stays 2 in PathAfterAName, as a path does not reset an earlier number; a later name does
    // empty an earlier path.
    int portNum;
    std::string devicePath;
};

void PrintTo(const PortCase& row, std::ostream* out) {
    *out << row.name;
}

class CommandLineWin32Test : public testing::TestWithParam<PortCase> {};

TEST_P(CommandLineWin32Test, PortNameIsItsNumber) {
    const sendtool::CommandLine line = sendtool::ParseCommandLine(GetParam().arguments);
    ASSERT_EQ(line.action, sendtool::CommandLine::Action::Send) << line.error;
    EXPECT_EQ(line.options.portNum, GetParam().portNum);
    EXPECT_EQ(line.options.devicePath, GetParam().devicePath);
}

// The doubled backslashes are C++ escapes; the parser gets \\.\COM7.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineWin32Test,
    testing::Values(
        PortCase{"UpperCase", {"--port", "COM3"}, 3, ""},
        PortCase{"LowerCaseWithEquals", {"--port=com12"}, 12, ""},
        PortCase{"NameAfterAPath", {"--port", "\\\\.\\COM7", "--port", "Com2"}, 2, ""},
        PortCase{"PathAfterAName", {"--port", "COM2", "--port", "\\\\.\\COM7"}, 2, "\\\\.\\COM7"},
        PortCase{"NameWithAColon", {"--port", "COM3:"}, 1, "COM3:"}),
    [](const testing::TestParamInfo<PortCase>& row) { return std::string(row.param.name); });

}  // namespace
