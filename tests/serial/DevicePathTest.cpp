// Port numbers and their devices. Only the mapping: no device is opened here.
#include "DevicePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PortOverride.h"

namespace {

// Checks how a port number becomes a device path, with and without a value in the port's
// environment variable. Each row puts its variable in place through a PortOverride and then asks
// for the path, so the lookup has to run while that object lives. Separate tests cover two ports
// side by side and the names in both directions.
struct PathCase {
    const char* name;
    int portNum;
    const char* variable;  // value of QUILLON_COM<port>; nullptr: not set
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase.
void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.name;
}

class DevicePathTest : public testing::TestWithParam<PathCase> {};

}  // namespace

TEST_P(DevicePathTest, MapsPortToDevice) {
    const PathCase& c = GetParam();
    // Needs its name: an unnamed temporary would be gone before the next line asks for the path.
    const PortOverride override(c.portNum, c.variable);
    EXPECT_EQ(serial::DevicePathForPort(c.portNum), c.expected);
}

// Without a variable, port n is ttyS(n - 1): 11 gives /dev/ttyS10. Numbers below 1 have no device.
INSTANTIATE_TEST_SUITE_P(
    Ports, DevicePathTest,
    testing::Values(PathCase{"Com1", 1, nullptr, "/dev/ttyS0"},
                    PathCase{"Com2", 2, nullptr, "/dev/ttyS1"},
                    PathCase{"Com11", 11, nullptr, "/dev/ttyS10"},
                    PathCase{"Com2ToUsbAdapter", 2, "/dev/serial/by-id/usb-quillon-sign",
                             "/dev/serial/by-id/usb-quillon-sign"},
                    PathCase{"Com1ToLink", 1, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                             "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
                    PathCase{"Com3ToPseudoTerminal", 3, "/dev/pts/5", "/dev/pts/5"},
                    PathCase{"EmptyVariableMeansDefault", 4, "", "/dev/ttyS3"},
                    PathCase{"Zero", 0, nullptr, std::nullopt},
                    PathCase{"Negative", -2, nullptr, std::nullopt}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

TEST(DevicePathTest, OverrideOfOnePortLeavesTheOthers) {
    PortOverride com2(2, "/dev/serial/by-id/usb-quillon-sign");
    PortOverride com1(1, nullptr);
    EXPECT_EQ(serial::DevicePathForPort(1), "/dev/ttyS0");
    EXPECT_EQ(serial::DevicePathForPort(2), "/dev/serial/by-id/usb-quillon-sign");
}

// Unlike the path, the name has no lower limit: -1 still gives a text.
TEST(DevicePathTest, PortNames) {
    EXPECT_EQ(serial::PortName(1), "COM1");
    EXPECT_EQ(serial::PortName(0), "COM0");
    EXPECT_EQ(serial::PortName(-1), "COM-1");
}

// A device here has a path: "COM3" is a file of that name, not a port number.
TEST(DevicePathTest, PortNamesAreNoNumbers) {
    EXPECT_EQ(serial::PortNumForName("COM3"), std::nullopt);
    EXPECT_EQ(serial::PortNumForName("com1"), std::nullopt);
}
