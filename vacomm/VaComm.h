// Unit VaComm: the serial port component. It owns the port handle and a writer thread; the
// caller hands it frames and never waits for transmission. No Qt inside.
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
    void Open();

    // Queues the frame's bytes for transmission and returns at once. Each frame reaches the
    // device in one write of its own. Throws EVaCommError if the queue has no room for 1000 ms.
    void WriteText(const std::string& frame);

    // Hands what is still queued to the device (bounded wait), then closes it. Does nothing on
    // a closed port.
    void Close();

    bool Active() const;

private:
    class Port;  // the open port: device, queue and writer thread
    int portNum_ = 1;
    std::unique_ptr<Port> port_;
};
