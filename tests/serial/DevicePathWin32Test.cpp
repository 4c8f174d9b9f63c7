// Port numbers and their devices on Windows. Only the mapping: no device is opened here.
#include "DevicePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PortOverride.h"

namespace {

// Checks the Windows side of the mapping: number to device path, number to name, and name back to
// number. Two tables drive the path and the name reading, each with its own row type, printer and
// fixture. Only one test sets an environment variable, to show that the path stays the same.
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

// Unescaped, the path for 10 is \\.\COM10. Windows needs that prefix to open ports above COM9, and
// the rows expect it for the low ones too.
INSTANTIATE_TEST_SUITE_P(
    Ports, DevicePathWin32Test,
    testing::Values(PathCase{"Com1", 1, "\\\\.\\COM1"}, PathCase{"Com2", 2, "\\\\.\\COM2"},
                    PathCase{"Com10", 10, "\\\\.\\COM10"}, PathCase{"Com256", 256, "\\\\.\\COM256"},
                    PathCase{"Zero", 0, std::nullopt}, PathCase{"Negative", -2, std::nullopt}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

// The same kind of value replaces the path in the POSIX tests; here port 1 keeps its own.
TEST(DevicePathWin32Test, EnvironmentHasNoSay) {
    const PortOverride com1(1, "/dev/serial/by-id/usb-quillon-sign");
    EXPECT_EQ(serial::DevicePathForPort(1), "\\\\.\\COM1");
}

TEST(DevicePathWin32Test, PortNames) {
    EXPECT_EQ(serial::PortName(1), "COM1");
    EXPECT_EQ(serial::PortName(0), "COM0");
}

struct NameCase {
    const char* name;
    std::string portName;
    // nullopt: the text is not read as a port's name.
    std::optional<int> expected;
};

// An overload for this row type, since the one above takes only PathCase.
void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.name;
}

class PortNumForNameWin32Test : public testing::TestWithParam<NameCase> {};

// The rows accept COM in any case followed by nothing but digits that fit an int: 2147483647 is
// read, 2147483648 is not. Zero is read as a number here, although DevicePathForPort gives no path
// for it.
TEST_P(PortNumForNameWin32Test, ReadsThePortsName) {
    EXPECT_EQ(serial::PortNumForName(GetParam().portName), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, PortNumForNameWin32Test,
    testing::Values(NameCase{"Com3", "COM3", 3},
                    NameCase{"LowerCase", "com12", 12},
                    NameCase{"MixedCase", "cOm256", 256},
                    NameCase{"LeadingZero", "COM07", 7},
                    NameCase{"Zero", "COM0", 0},
                    NameCase{"LargestInt", "COM2147483647", 2147483647},
                    NameCase{"BeyondInt", "COM2147483648", std::nullopt},
                    NameCase{"NoDigits", "COM", std::nullopt},
                    NameCase{"Colon", "COM3:", std::nullopt},
                    NameCase{"Blank", "COM 3", std::nullopt},
                    NameCase{"Sign", "COM+3", std::nullopt},
                    NameCase{"DeviceNamespace", "\\\\.\\COM3", std::nullopt},
                    NameCase{"OtherDevice", "LPT1", std::nullopt},
                    NameCase{"DigitsAlone", "3", std::nullopt},
                    NameCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });
// clang-format on
