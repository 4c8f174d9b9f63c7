// The serial component's errors and their messages, shared by every backend. code and text are
// the system's error code and its text for that code.
#pragma once

#include <string>

#include "SysUtils.h"

// Errors of the serial component.
class SerialPortError : public Exception {
public:
    using Exception::Exception;
};

namespace serial {

// "Specified device not found (<device>)."
std::string NotFoundMessage(const std::string& device);

// "Can't open specified device <device> (Error <code>, <text>)"
std::string CantOpenMessage(const std::string& device, int code, const std::string& text);

// "Error initializing buffers (<code>), <text>": the driver refused the queue sizes.
std::string BuffersMessage(int code, const std::string& text);

// "Error writing dcb (<code>), <text>": the device refused the line settings.
std::string DcbMessage(int code, const std::string& text);

// "Error setting timeouts (<code>), <text>"
std::string TimeoutsMessage(int code, const std::string& text);

// " Error setting EventMask (<code>), <text>", with its leading blank.
std::string EventMaskMessage(int code, const std::string& text);

// "Device failed: <device> (Error <code>, <text>)": the device failed while frames went out.
std::string DeviceFailedMessage(const std::string& device, int code, const std::string& text);

// The text without the line breaks (CR, LF) it ends with: system texts come with one.
std::string WithoutLineBreak(std::string text);

// The message for a device that does not open because of the system's error code:
// NotFoundMessage when the code says that nothing is there (NoDeviceThere), otherwise
// CantOpenMessage with the code and the system's text for it.
std::string OpenFailureMessage(const std::string& device, int code);

// What each system's backend defines for the messages:
// whether an error code of opening a device says that no device is there,
bool NoDeviceThere(int code);
// and the system's text for an error code, without a line break at its end.
std::string SystemErrorText(int code);

}  // namespace serial
