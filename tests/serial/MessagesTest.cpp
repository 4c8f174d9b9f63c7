// The component's messages as every backend words them.
#include "Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the exact wording of the serial component's messages against a table, where each row
// pairs a call to a message function with the text it must return. The single test body runs once
// per row, so a new wording needs a new row and no new test code. The rows cover Windows and POSIX
// device paths, system error codes with their text, and the stripping of line breaks from the end
// of a system text. No port is opened, since codes and texts are passed in as literals.
struct MessageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; the call happens
    // inside the test and not while the table is built.
    std::string (*make)();
    const char* expected;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MessageCase& row, std::ostream* out) {
    *out << row.name;
}

class MessagesTest : public testing::TestWithParam<MessageCase> {};

}  // namespace

TEST_P(MessagesTest, Wording) {
    // One side is a std::string, so this compares the characters and not two pointers.
    EXPECT_EQ(GetParam().make(), GetParam().expected);
}

// Row names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. In the line break rows only the end of the text is cut: "First.\r\nSecond.\r\n"
// keeps its inner break, "Text. \r\n" keeps its blank, and "\r\n\r\n" shrinks to nothing because
// more than one break is removed.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessagesTest,
    testing::Values(
        MessageCase{"NotFoundWindowsPath", [] { return serial::NotFoundMessage("\\\\.\\COM3"); },
                    "Specified device not found (\\\\.\\COM3)."},
        MessageCase{"NotFoundPosixPath",
                    [] { return serial::NotFoundMessage("/dev/serial/by-id/usb-quillon-sign"); },
                    "Specified device not found (/dev/serial/by-id/usb-quillon-sign)."},
        MessageCase{"NotFoundPortName", [] { return serial::NotFoundMessage("COM0"); },
                    "Specified device not found (COM0)."},
        MessageCase{"CantOpenWindows",
                    [] { return serial::CantOpenMessage("\\\\.\\COM1", 5, "Access is denied."); },
                    "Can't open specified device \\\\.\\COM1 (Error 5, Access is denied.)"},
        MessageCase{
            "CantOpenPosix",
            [] { return serial::CantOpenMessage("/dev/pts/4", 16, "Device or resource busy"); },
            "Can't open specified device /dev/pts/4 (Error 16, Device or resource busy)"},
        MessageCase{"Buffers",
                    [] { return serial::BuffersMessage(87, "The parameter is incorrect."); },
                    "Error initializing buffers (87), The parameter is incorrect."},
        MessageCase{"Dcb", [] { return serial::DcbMessage(22, "Invalid argument"); },
                    "Error writing dcb (22), Invalid argument"},
        MessageCase{"Timeouts", [] { return serial::TimeoutsMessage(1, "Incorrect function."); },
                    "Error setting timeouts (1), Incorrect function."},
        MessageCase{"EventMaskWithItsLeadingBlank",
                    [] { return serial::EventMaskMessage(6, "The handle is invalid."); },
                    " Error setting EventMask (6), The handle is invalid."},
        MessageCase{"DeviceFailedWindows",
                    [] {
                        // The system text brings its own full stop, which stays in front of the
                        // closing parenthesis.
                        return serial::DeviceFailedMessage("\\\\.\\COM2", 121,
                                                           "The semaphore timeout period has "
                                                           "expired.");
                    },
                    "Device failed: \\\\.\\COM2 (Error 121, The semaphore timeout period has "
                    "expired.)"},
        MessageCase{
            "DeviceFailedPosix",
            [] {
                return serial::DeviceFailedMessage("/dev/serial/by-id/usb-quillon-sign", 5,
                                                   "Input/output error");
            },
            "Device failed: /dev/serial/by-id/usb-quillon-sign (Error 5, Input/output error)"},
        MessageCase{"NegativeCode", [] { return serial::DcbMessage(-1, "?"); },
                    "Error writing dcb (-1), ?"},
        MessageCase{"TextEndingInCrLf",
                    [] { return serial::WithoutLineBreak("Access is denied.\r\n"); },
                    "Access is denied."},
        MessageCase{"TextEndingInLf", [] { return serial::WithoutLineBreak("Lock violation.\n"); },
                    "Lock violation."},
        MessageCase{"TextWithoutLineBreak",
                    [] { return serial::WithoutLineBreak("File not found."); }, "File not found."},
        MessageCase{"LineBreakInsideStays",
                    [] { return serial::WithoutLineBreak("First.\r\nSecond.\r\n"); },
                    "First.\r\nSecond."},
        MessageCase{"TrailingBlankStays", [] { return serial::WithoutLineBreak("Text. \r\n"); },
                    "Text. "},
        MessageCase{"OnlyLineBreaks", [] { return serial::WithoutLineBreak("\r\n\r\n"); }, ""}),
    [](const testing::TestParamInfo<MessageCase>& row) { return std::string(row.param.name); });
