#include "PtyOnPort.h"
#include "PtyPort.h"

namespace {
// A port number that no real device of this machine is reached by: its device comes from
// QUILLON_COM7 in every test.
constexpr int kPort = 7;
}  // namespace

struct PtyPort::Side {
    PtyOnPort pty{kPort};
};

PtyPort::PtyPort() : side_(std::make_unique<Side>()) {}
PtyPort::~PtyPort() = default;

int PtyPort::PortNum() const {
    return side_->pty.PortNum();
}

std::string PtyPort::DevicePath() const {
    return side_->pty.SlavePath();
}

void PtyPort::StartReading() {
    side_->pty.StartReading();
}

void PtyPort::StopReading() {
    side_->pty.StopReading();
}

std::vector<Arrival> PtyPort::WaitForBytes(std::size_t count) {
    return side_->pty.WaitForBytes(count);
}

void PtyPort::CloseMaster() {
    side_->pty.CloseMaster();
}

LineSettings PtyPort::Settings() {
    return side_->pty.Settings();
}

void PtyPort::SetOtherSettings() {
    side_->pty.SetOtherSettings();
}
