/*
 * Checks how the bytes of a file become editor text: CR LF pairs stay, a lone CR or LF becomes CR
 * LF, and the text ends at the first zero byte. A table covers the combinations, and one more test
 * runs through the non-zero bytes to show that the others pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextFileRules.h"

namespace {

using textfile::EditorTextFromFileBytes;

struct FileCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class EditorText : public testing::TestWithParam<FileCase> {};

TEST_P(EditorText, FromFileBytes) {
    EXPECT_EQ(EditorTextFromFileBytes(GetParam().bytes), GetParam().text);
}

using namespace std::string_literals;  // "..."s keeps embedded zero bytes

// Mixed reads as a lone CR, a CR LF pair and a lone LF, hence three breaks, while LF before CR is
// no pair and gives two. In ZeroAfterCr the zero cuts off the LF, and the CR left at the end still
// becomes CR LF.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorText,
    testing::Values(
        FileCase{"Empty", "", ""}, FileCase{"NoBreak", "abc", "abc"},
        FileCase{"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
        FileCase{"LoneLf", "a\nb\n", "a\r\nb\r\n"}, FileCase{"LoneCr", "a\rb", "a\r\nb"},
        FileCase{"Mixed", "\r\r\n\n", "\r\n\r\n\r\n"}, FileCase{"LfThenCr", "\n\r", "\r\n\r\n"},
        FileCase{"CrAtEnd", "ab\r", "ab\r\n"}, FileCase{"LfAtEnd", "ab\n", "ab\r\n"},
        FileCase{"EmptyLines", "\n\n", "\r\n\r\n"}, FileCase{"ZeroCuts", "ab\0cd\r\n"s, "ab"},
        FileCase{"ZeroFirst", "\0abc"s, ""}, FileCase{"ZeroAfterCr", "a\r\0\n"s, "a\r\n"},
        FileCase{"ZeroAtEnd", "ab\n\0"s, "ab\r\n"},
        FileCase{"Cyrillic", "\xCF\xF0\xE8\xE2\xE5\xF2\n\xA8\xB9",
                 "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xA8\xB9"}),
    [](const testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

// Both ends are included. The counter is an int so that the loop can end after 255, where an
// unsigned char would wrap to 0.
std::string ByteRange(int first, int last) {
    std::string bytes;
    for (int b = first; b <= last; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(EditorText, OnlyLineBreaksChange) {
    // In bytes 1..255 the LF (0x0A) and the CR (0x0D) stand alone, so each becomes CR LF.
    const std::string expected =
        ByteRange(0x01, 0x09) + "\r\n" + ByteRange(0x0B, 0x0C) + "\r\n" + ByteRange(0x0E, 0xFF);
    EXPECT_EQ(EditorTextFromFileBytes(ByteRange(1, 255)), expected);
}

}  // namespace
