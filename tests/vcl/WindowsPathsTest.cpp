// Which paths Windows would open as a device or a stream, and how a path reads to the user.
#include <gtest/gtest.h>

#include <string>

#include "ShownPath.h"
#include "WindowsDeviceNames.h"

namespace {

// name becomes part of the test's name, so it must be unique within its suite and free of spaces
// and punctuation.
struct PathCase {
    const char* name;
    std::string path;
    bool device;
};

class WindowsDevicePath : public testing::TestWithParam<PathCase> {};

TEST_P(WindowsDevicePath, IsToldApartFromAFile) {
    EXPECT_EQ(NamesAWindowsDevice(GetParam().path), GetParam().device) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WindowsDevicePath,
    testing::Values(PathCase{"Com1", "COM1", true}, PathCase{"Com9Lower", "c:\\texts\\com9", true},
                    PathCase{"ComWithExtension", "C:\\texts\\com1.txt", true},
                    PathCase{"ComWithTwoExtensions", "C:\\texts\\Com1.backup.txt", true},
                    PathCase{"ComWithTrailingColon", "COM1:", true},
                    PathCase{"ComColonWithDefaultExtension", "C:\\users\\me\\COM1:.txt", true},
                    PathCase{"ComWithTrailingDots", "C:\\a\\COM1...", true},
                    PathCase{"ComWithTrailingSpaces", "C:\\a\\COM1  ", true},
                    PathCase{"ComWithSpacesBeforeTheExtension", "C:\\a\\com2 .log", true},
                    PathCase{"ComSuperscriptOne", "C:\\a\\COM\xC2\xB9.txt", true},
                    PathCase{"LptFirstAndLast", "lpt1", true},
                    PathCase{"Lpt9", "C:/x/LPT9.prn", true}, PathCase{"Con", "C:\\a\\con", true},
                    PathCase{"Prn", "prn.txt", true}, PathCase{"Aux", "C:/a/AuX.txt", true},
                    PathCase{"Nul", "D:\\nul", true}, PathCase{"ConsoleInput", "CONIN$", true},
                    PathCase{"ConsoleOutput", "conout$.txt", true},
                    PathCase{"DeviceAsAFolder", "C:\\con\\file.txt", true},
                    PathCase{"DriveRelative", "C:com1", true},
                    PathCase{"DeviceNamespace", "\\\\.\\COM1", true},
                    PathCase{"DeviceNamespaceForwardSlashes", "//./pipe/quillon", true},
                    PathCase{"UnparsedPath", "\\\\?\\C:\\texts\\a.txt", true},
                    PathCase{"NtObjectPath", "\\??\\C:\\texts\\a.txt", true},
                    PathCase{"AlternateDataStream", "C:\\texts\\a.txt:hidden", true},
                    PathCase{"AlternateDataStreamWithType", "C:\\texts\\a.txt::$DATA", true},
                    PathCase{"StreamOfARelativeName", "a.txt:hidden", true},
                    PathCase{"ColonAfterAFolder", "C:\\texts:x\\a.txt", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Near misses that must stay usable as files. The digit runs from 1 to 9 and stands alone, so COM0
// and com10 are plain names. The word must fill the whole name before the extension, which lets
// console.txt and file.com1 through, and a leading space makes a different name, unlike a trailing
// one. Two leading backslashes alone are a network share, and the colon of a bare drive is no
// stream.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowsDevicePath,
    testing::Values(PathCase{"PlainFile", "C:\\texts\\a.txt", false},
                    PathCase{"ForwardSlashes", "C:/users/me/a.txt", false},
                    PathCase{"Relative", "texts\\a.txt", false},
                    PathCase{"UncShare", "\\\\server\\share\\a.txt", false},
                    PathCase{"Com0IsNoDevice", "C:\\a\\COM0.txt", false},
                    PathCase{"Com10IsNoDevice", "C:\\a\\com10", false},
                    PathCase{"DeviceWordInsideAName", "C:\\a\\console.txt", false},
                    PathCase{"DeviceWordAsExtension", "C:\\a\\file.com1", false},
                    PathCase{"LeadingSpaceBeforeTheWord", "C:\\a\\ con", false},
                    PathCase{"Auxiliary", "C:\\aux1\\auxiliary.txt", false},
                    PathCase{"Cyrillic", "C:\\\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82.txt", false},
                    PathCase{"DriveOnly", "C:", false}, PathCase{"DriveRoot", "C:\\", false}),
    [](const auto& row) { return std::string(row.param.name); });

// The separator is an argument, so the Windows and the POSIX form are both checked on whatever
// system runs the test. Mixed separators come out uniform, and an empty path stays empty.
TEST(ShownPath, TakesTheSystemsSeparator) {
    EXPECT_EQ(ShownPath("C:/users/me/a.txt", '\\'), "C:\\users\\me\\a.txt");
    EXPECT_EQ(ShownPath("C:\\users/me\\a.txt", '\\'), "C:\\users\\me\\a.txt");
    EXPECT_EQ(ShownPath("/home/me/a.txt", '/'), "/home/me/a.txt");
    EXPECT_EQ(ShownPath("", '\\'), "");
}

}  // namespace
