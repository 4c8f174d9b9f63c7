// The serial port component. It owns the port handle and a writer thread; the
// caller hands it frames and never waits for transmission. No Qt inside. Its methods are
// called from one thread; the writer thread is its own.
//
// A device that fails while frames go out (hang-up, adapter removed, a frame the device does
// not take within a second past its line time, or frames still queued a second after Close) is
// noticed once, on the writer thread: the frame being handed over and all later ones are
// dropped, frames handed over before are not sent again, and the device is closed. The caller
// learns of it as a SerialPortError "Device failed: <path> (Error <code>, <text>)" with the
// system's code and text: WriteText raises it at its next call, and Failure() holds it, also
// after Close, for the frames that were still going out when the caller closed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Messages.h"
#include "SerialDevice.h"

namespace serial {
class Transmitter;  // the port: device, queue and writer thread
}

class SerialPort {
public:
    // How Open reaches the device at a path: by default this system's backend
    // (serial::OpenSerialDevice); a test may hand in a device of its own.
    using DeviceOpener =
        std::function<std::unique_ptr<serial::SerialDevice>(const std::string& path)>;

    SerialPort();
    explicit SerialPort(DeviceOpener openDevice);
    ~SerialPort();  // Close, then WaitClosed: no thread outlives the component
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The port number: COM1 is 1. Stored as it is; Open() finds its device.
    void SetPortNum(int portNum) { portNum_ = portNum; }
    int PortNum() const { return portNum_; }

    // A device named by its path rather than by a port number: while it is not empty, Open()
    // opens this path and the port number is not looked at. Empty by default.
    void SetDevicePath(std::string path) { devicePath_ = std::move(path); }
    const std::string& DevicePath() const { return devicePath_; }

    // Opens the port's device exclusively and applies the line settings (9600 8N1 raw, no flow
    // control, DTR and RTS off). Throws SerialPortError and leaves the port closed on failure:
    // "Specified device not found (<path>)." when nothing is there (port numbers below 1 have
    // no device: "Specified device not found (COM0)."), "Can't open specified device <path>
    // (Error <code>, <text>)" when it is there but refused. Waits first for this component's
    // previous close to finish (WaitClosed), and forgets that port's failure. Does nothing on
    // an open port.
    void Open();

    // Queues the frame's bytes for transmission and returns at once. Each frame reaches the
    // device in one write of its own, with a silence before the next one. Throws SerialPortError
    // "Output buffer is full. Please check comm status." if the 2048-byte queue has no room
    // for 1000 ms (at once for a frame longer than 2048 bytes), "Port is not open." on a
    // closed port, and Failure() once the device has failed (the frame is not sent). An empty
    // frame does nothing.
    void WriteText(const std::string& frame);

    // Ends the use of the port and returns at once. The writer thread goes on handing the
    // frames still queued to the device for at most about a second (frames it could not hand
    // over by then are dropped, and count as the device's failure with the system's "timed
    // out" code: the sign did not get them), gives the line the time to send what it was
    // handed (at most about a second more; what it has not sent then is dropped), puts the
    // port's line settings back as Open found them, with DTR and RTS left off, and closes the
    // device. Never throws. Does nothing on a closed port.
    void Close() noexcept;

    // Waits until the port closed by Close has finished: its frames handed over or dropped,
    // the device closed. At most about two seconds (plus one wait of the device); at once when
    // nothing is finishing. After it Failure() is final for that port.
    void WaitClosed() noexcept;

    // True from a successful Open to Close, also after the device has failed.
    bool Active() const;

    // The failure of the device of the last Open, if one has been seen so far: from a
    // successful Open until the next Open, so also after Close. It can still appear after
    // Close while the last frames go out; after WaitClosed it is final.
    std::optional<SerialPortError> Failure() const;

private:
    int portNum_ = 1;
    std::string devicePath_;
    DeviceOpener openDevice_;
    std::string path_;                              // the device of the last successful Open
    std::unique_ptr<serial::Transmitter> port_;     // open
    std::unique_ptr<serial::Transmitter> closing_;  // closed, finishing on its writer thread
};
