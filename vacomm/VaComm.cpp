#include "VaComm.h"

#include "DevicePath.h"
#include "SerialDevice.h"
#include "Transmitter.h"

class TVaComm::Port : public vacomm::Transmitter {
public:
    using Transmitter::Transmitter;
};

TVaComm::TVaComm() = default;

TVaComm::~TVaComm() {
    Close();
}

void TVaComm::Open() {
    if (port_) {
        return;
    }
    const std::optional<std::string> path = vacomm::DevicePathForPort(portNum_);
    if (!path) {
        throw EVaCommError("Specified device not found (" + vacomm::PortName(portNum_) + ").");
    }
    port_ = std::make_unique<Port>(vacomm::OpenSerialDevice(*path));
}

void TVaComm::WriteText(const std::string& frame) {
    if (!port_) {
        throw EVaCommError("Port is not open.");
    }
    port_->Write(frame);
}

void TVaComm::Close() {
    if (!port_) {
        return;
    }
    const std::unique_ptr<Port> port = std::move(port_);
    port->Close();
}

bool TVaComm::Active() const {
    return port_ != nullptr;
}
