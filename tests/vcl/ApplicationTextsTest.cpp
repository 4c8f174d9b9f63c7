/*
 * Checks, by tables of input and expected text, how a program path becomes a title, how an error
 * message gets its closing full stop, and how a message is made to fit on one line. Each table
 * feeds one parameterised test that makes a single call and compares the result whole. The message
 * tests share MessageCase.
 */
#include <gtest/gtest.h>

#include "ApplicationTexts.h"

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

class ApplicationTitle : public ::testing::TestWithParam<TitleCase> {};

// Both kinds of slash end a folder name, even mixed in one path, and a full stop in a folder such
// as "Tools v1.2" does not cut the title. The first letter keeps its case and the rest is lowered:
// "LOADER.EXE" gives "Loader", "quillon-d" stays as it is.
TEST_P(ApplicationTitle, IsTheFileNameCutAtItsFirstFullStopAndLowered) {
    EXPECT_EQ(ApplicationTitleFor(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitle,
                         ::testing::Values(TitleCase{"/usr/bin/quillon-d", "quillon-d"},
                                           TitleCase{"C:/Tools/LOADER.EXE", "Loader"},
                                           TitleCase{"C:\\Tools\\quillon-d.exe", "quillon-d"},
                                           TitleCase{"Z:\\work/mixed\\Quillon-S.exe", "Quillon-s"},
                                           TitleCase{"./Quillon.Loader.bin", "Quillon"},
                                           TitleCase{"digitsplit", "digitsplit"},
                                           TitleCase{"/opt/DigitSplit", "Digitsplit"},
                                           TitleCase{"C:\\Tools v1.2\\Quillon-C.exe",
                                                     "Quillon-c"}));

struct MessageCase {
    const char* message;
    const char* shown;
};

class ErrorText : public ::testing::TestWithParam<MessageCase> {};

// "Above" means by character code, where the full stop is 0x2E. A slash (0x2F) or the digit 7
// (0x37) gets one; a blank (0x20), a closing bracket (0x29), a hyphen (0x2D) and a full stop
// itself do not. Bytes from 0x80 up count as above, so a signed char comparison would fail the
// Cyrillic case. An empty message stays empty.
TEST_P(ErrorText, GetsAFullStopOnlyAfterACharacterAboveIt) {
    EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorText,
    ::testing::Values(MessageCase{"'x' is not a valid integer value",
                                  "'x' is not a valid integer value."},
                      MessageCase{"Specified device not found (/dev/pts/9).",
                                  "Specified device not found (/dev/pts/9)."},
                      MessageCase{"Device or resource busy)", "Device or resource busy)"},
                      MessageCase{"Ends in a digit 7", "Ends in a digit 7."},
                      MessageCase{"Ends in a slash/", "Ends in a slash/."},
                      MessageCase{"Ends in a hyphen-", "Ends in a hyphen-"},
                      MessageCase{"Ends in a blank ", "Ends in a blank "},
                      MessageCase{"Cannot open file /tmp/файл", "Cannot open file /tmp/файл."},
                      // Shown with a replacement character at the end.
                      MessageCase{"Ends in a stray byte-\x80", "Ends in a stray byte-\x80."},
                      MessageCase{"", ""}));

class OneLine : public ::testing::TestWithParam<MessageCase> {};

// A line feed becomes a backslash and "n", other controls such as bell become "\x07". A backslash
// already in the text is not doubled, so the result cannot be turned back without doubt.
TEST_P(OneLine, EscapesControlCharactersOnly) {
    EXPECT_EQ(OneLineText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OneLine,
    ::testing::Values(MessageCase{"Specified device not found (/tmp/a\nquillon-send: sent).",
                                  "Specified device not found (/tmp/a\\nquillon-send: sent)."},
                      MessageCase{"Cannot open file C:\\Texte\\\r\t.txt",
                                  "Cannot open file C:\\Texte\\\\r\\t.txt"},
                      MessageCase{"bell\a escape\x1B delete\x7F",
                                  "bell\\x07 escape\\x1B delete\\x7F"},
                      MessageCase{"Cannot open file /tmp/файл", "Cannot open file /tmp/файл"},
                      MessageCase{"", ""}));

}  // namespace
