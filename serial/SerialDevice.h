// What an operating system's backend provides to the serial component: one open device with
// the line settings applied. The component keeps the queue, the writer thread and the pacing;
// a backend only moves bytes. SerialDevicePosix.cpp is the termios backend,
// SerialDeviceWin32.cpp the Win32 one; the build picks one.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace serial {

// Why a device failed for good (hang-up, adapter removed, a write that never finished), as the
// system says it: its error code and its text for that code.
struct DeviceFailure {
    int code = 0;
    std::string text;

    bool operator==(const DeviceFailure&) const = default;
};

// What one attempt to hand bytes to the device did.
struct WriteResult {
    std::size_t taken = 0;                 // bytes the device accepted; 0 when its buffer is full
    std::optional<DeviceFailure> failure;  // set when the device failed; no later write can work
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // One write of the bytes; never blocks. May take only a part of them.
    virtual WriteResult Write(std::string_view bytes) = 0;

    // Waits at most timeout for room in the device's buffer. Returns the failure when the
    // device failed meanwhile (a hang-up seen while waiting), nothing otherwise.
    virtual std::optional<DeviceFailure> WaitWritable(std::chrono::milliseconds timeout) = 0;

    // Gives the line the time to send what the driver still holds and drops what it has not
    // sent then (see kDrainLimit: a line that does not move never holds the close), puts the
    // line settings back as they were found at open with the modem lines left off, gives up
    // the exclusive use and closes. Later calls do nothing.
    virtual void Close() noexcept = 0;
};

// Opens the device at path exclusively and applies the line settings: 9600 baud, 8 data bits,
// no parity, 1 stop bit, raw, no flow control, DTR and RTS off, reads return at once. Throws
// SerialPortError with the system's error code and text; nothing stays open then.
std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path);

// The failure that stands for a frame the device did not take within its bound: the system's
// "timed out" code and text.
DeviceFailure WriteTimedOut();

}  // namespace serial
