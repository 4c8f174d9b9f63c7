// Unit VaComm: the serial port component. It owns the port handle and a writer thread; the
// caller hands it frames and never waits for transmission. No Qt inside. Its methods are
// called from one thread; the writer thread is its own.
#pragma once

#include <memory>
#include <string>

#include "SysUtils.h"

// Errors of the serial component.
class EVaCommError : public Exception {
public:
    using Exception::Exception;
};

class TVaComm {
public:
    TVaComm();
    ~TVaComm();  // closes an open port
    TVaComm(const TVaComm&) = delete;
    TVaComm& operator=(const TVaComm&) = delete;

    // The port number: COM1 is 1. Stored as it is; Open() finds its device.
    void SetPortNum(int portNum) { portNum_ = portNum; }
    int PortNum() const { return portNum_; }

    // Opens the port's device exclusively and applies the line settings (9600 8N1 raw, no flow
    // control, DTR and RTS off). Throws EVaCommError and leaves the port closed on failure.
    // Port numbers below 1 have no device ("Specified device not found (COM0)."). Does nothing
    // on an open port.
    void Open();

    // Queues the frame's bytes for transmission and returns at once. Each frame reaches the
    // device in one write of its own, with a silence before the next one. Throws EVaCommError
    // "Output buffer is full. Please check comm status." if the 2048-byte queue has no room
    // for 1000 ms (at once for a frame longer than 2048 bytes), and "Port is not open." on a
    // closed port. Once the device has failed (hang-up, adapter removed) frames are dropped
    // without an error until Close. An empty frame does nothing.
    void WriteText(const std::string& frame);

    // Hands what is still queued to the device, for at most about a second, then closes it.
    // Never throws. Does nothing on a closed port.
    void Close();

    // True from a successful Open to Close, also after the device has failed.
    bool Active() const;

private:
    class Port;  // the open port: device, queue and writer thread
    int portNum_ = 1;
    std::unique_ptr<Port> port_;
};
