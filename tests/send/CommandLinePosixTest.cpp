// --port on POSIX systems: a port's Windows name is no number here but a device path.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

TEST(CommandLinePosixTest, ComNameIsADevicePath) {
    const sendtool::CommandLine line = sendtool::ParseCommandLine({"--port", "COM3"});
    ASSERT_EQ(line.action, sendtool::CommandLine::Action::Send);
    EXPECT_EQ(line.options.devicePath, "COM3");
}

}  // namespace
