/*
 * Moves a serial port through two slots: port_ holds the open transmitter, and Close starts its
 * shutdown and parks it in closing_ without waiting for the end. WaitClosed, the destructor and
 * the next Open finish that shutdown.
 */
#include "VaComm.h"

#include <utility>

#include "DevicePath.h"
#include "Messages.h"
#include "Transmitter.h"

TVaComm::TVaComm()
    : TVaComm([](const std::string& path) { return vacomm::OpenSerialDevice(path); }) {}

TVaComm::TVaComm(DeviceOpener openDevice) : openDevice_(std::move(openDevice)) {}

TVaComm::~TVaComm() {
    Close();
    WaitClosed();
}

void TVaComm::Open() {
    if (port_) {
        return;
    }
    // The previous port may still hold the device while its last frame goes out.
    closing_.reset();
    const std::optional<std::string> path =
        devicePath_.empty() ? vacomm::DevicePathForPort(portNum_) : devicePath_;
    if (!path) {
        throw EVaCommError(vacomm::NotFoundMessage(vacomm::PortName(portNum_)));
    }
    // If the opener throws, port_ stays null and path_ keeps its old value, so the port still
    // counts as closed.
    port_ = std::make_unique<vacomm::Transmitter>(openDevice_(*path));
    path_ = *path;
}

void TVaComm::WriteText(const std::string& frame) {
    if (!port_) {
        throw EVaCommError("Port is not open.");
    }
    if (std::optional<EVaCommError> failure = Failure()) {
        throw *failure;
    }
    port_->Write(frame);
}

void TVaComm::Close() noexcept {
    if (!port_) {
        return;
    }
    // Must come before the move, which leaves port_ null.
    port_->StartClose();
    closing_ = std::move(port_);
}

void TVaComm::WaitClosed() noexcept {
    if (closing_) {
        closing_->Close();
    }
}

bool TVaComm::Active() const {
    return port_ != nullptr;
}

std::optional<EVaCommError> TVaComm::Failure() const {
    // After Close, a failure can still be read from the closing port, until the next Open discards
    // it.
    const vacomm::Transmitter* port = port_ ? port_.get() : closing_.get();
    if (port == nullptr) {
        return std::nullopt;
    }
    const std::optional<vacomm::DeviceFailure> failure = port->Failure();
    if (!failure) {
        return std::nullopt;
    }
    return EVaCommError(vacomm::DeviceFailedMessage(path_, failure->code, failure->text));
}
