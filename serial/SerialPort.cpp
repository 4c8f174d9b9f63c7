/*
 * Carries one transmitter at a time from open to closed. Open puts it in port_, Close moves it to
 * closing_, where its writer thread finishes, and the next Open destroys it there before the
 * device is opened again.
 */
#include "SerialPort.h"

#include <utility>

#include "DevicePath.h"
#include "Messages.h"
#include "Transmitter.h"

SerialPort::SerialPort()
    : SerialPort([](const std::string& path) { return serial::OpenSerialDevice(path); }) {}

SerialPort::SerialPort(DeviceOpener openDevice) : openDevice_(std::move(openDevice)) {}

SerialPort::~SerialPort() {
    Close();
    WaitClosed();
}

void SerialPort::Open() {
    if (port_) {
        return;
    }
    // The previous port may still hold the device while its last frame goes out.
    closing_.reset();
    const std::optional<std::string> path =
        devicePath_.empty() ? serial::DevicePathForPort(portNum_) : devicePath_;
    if (!path) {
        throw SerialPortError(serial::NotFoundMessage(serial::PortName(portNum_)));
    }
    // An exception from the opener leaves here before port_ or path_ changes, so the port stays
    // closed.
    port_ = std::make_unique<serial::Transmitter>(openDevice_(*path));
    path_ = *path;
}

void SerialPort::WriteText(const std::string& frame) {
    if (!port_) {
        throw SerialPortError("Port is not open.");
    }
    if (std::optional<SerialPortError> failure = Failure()) {
        throw *failure;
    }
    port_->Write(frame);
}

void SerialPort::Close() noexcept {
    if (!port_) {
        return;
    }
    port_->StartClose();
    // closing_ is empty here, since Open reset it before filling port_; the move therefore
    // destroys no older transmitter and never blocks.
    closing_ = std::move(port_);
}

void SerialPort::WaitClosed() noexcept {
    if (closing_) {
        // The transmitter is kept, not reset, so that Failure() can still ask it afterwards.
        closing_->Close();
    }
}

bool SerialPort::Active() const {
    return port_ != nullptr;
}

std::optional<SerialPortError> SerialPort::Failure() const {
    const serial::Transmitter* port = port_ ? port_.get() : closing_.get();
    if (port == nullptr) {
        return std::nullopt;
    }
    const std::optional<serial::DeviceFailure> failure = port->Failure();
    if (!failure) {
        return std::nullopt;
    }
    return SerialPortError(serial::DeviceFailedMessage(path_, failure->code, failure->text));
}
