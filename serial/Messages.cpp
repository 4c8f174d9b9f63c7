/*
 * Builds the texts that serial port errors carry. Most functions only format the code and text
 * they are given; OpenFailureMessage instead starts from a bare code, picks the fitting message
 * and fetches the system's text itself. Nothing here keeps state or throws a SerialPortError; that
 * is left to the callers.
 */
#include "Messages.h"

namespace serial {

namespace {
std::string CodeAndText(const std::string& step, int code, const std::string& text) {
    return step + " (" + std::to_string(code) + "), " + text;
}
}  // namespace

std::string NotFoundMessage(const std::string& device) {
    return "Specified device not found (" + device + ").";
}

std::string CantOpenMessage(const std::string& device, int code, const std::string& text) {
    return "Can't open specified device " + device + " (Error " + std::to_string(code) + ", " +
           text + ")";
}

std::string BuffersMessage(int code, const std::string& text) {
    return CodeAndText("Error initializing buffers", code, text);
}

std::string DcbMessage(int code, const std::string& text) {
    return CodeAndText("Error writing dcb", code, text);
}

std::string TimeoutsMessage(int code, const std::string& text) {
    return CodeAndText("Error setting timeouts", code, text);
}

std::string EventMaskMessage(int code, const std::string& text) {
    return CodeAndText(" Error setting EventMask", code, text);
}

std::string DeviceFailedMessage(const std::string& device, int code, const std::string& text) {
    return "Device failed: " + device + " (Error " + std::to_string(code) + ", " + text + ")";
}

std::string WithoutLineBreak(std::string text) {
    // The empty check must come first, since back() on an empty string is undefined. "Denied.\r\n"
    // loses both end characters, while breaks inside the text stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string OpenFailureMessage(const std::string& device, int code) {
    // This message carries no code, so the system's text is not looked up for it.
    if (NoDeviceThere(code)) {
        return NotFoundMessage(device);
    }
    return CantOpenMessage(device, code, SystemErrorText(code));
}

}  // namespace serial
