// Port numbers and their devices on Windows. Only the mapping: no device is opened here.
#include "DevicePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PortOverride.h"

namespace {

struct PathCase {
    const char* name;
    int portNum;
    std::optional<std::string> expected;
};

void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.name;
}

class DevicePathWin32Test : public testing::TestWithParam<PathCase> {};

}  // namespace

TEST_P(DevicePathWin32Test, MapsPortToDevice) {
    EXPECT_EQ(serial::DevicePathForPort(GetParam().portNum), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, DevicePathWin32Test,
    testing::Values(PathCase{"Com1", 1, "\\\\.\\COM1"}, PathCase{"Com2", 2, "\\\\.\\COM2"},
                    PathCase{"Com10", 10, "\\\\.\\COM10"}, PathCase{"Com256", 256, "\\\\.\\COM256"},
                    PathCase{"Zero", 0, std::nullopt}, PathCase{"Negative", -2, std::nullopt}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

TEST(DevicePathWin32Test, EnvironmentHasNoSay) {
    const PortOverride com1(1, "/dev/serial/by-id/usb-quillon-sign");
    EXPECT_EQ(serial::DevicePathForPort(1), "\\\\.\\COM1");
}

TEST(DevicePathWin32Test, PortNames) {
    EXPECT_EQ(serial::PortName(1), "COM1");
    EXPECT_EQ(serial::PortName(0), "COM0");
}
