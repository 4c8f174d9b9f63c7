/*
 * Drives a Linux pseudo-terminal from Windows tests by turning each PtyPort call into a text
 * request to a server. The constructor opens the connection and takes a port, and destroying Side
 * closes it. Most calls ignore the answer's value; failures arrive as exceptions from Request.
 * WaitForBytes alone reads further lines after the answer.
 */
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "PtyPort.h"
#include "PtyServerClient.h"

namespace {

std::string FromHex(const std::string& hex) {
    // Takes lowercase digits only, as the server's Hex writes them: "4f" gives 4 * 16 + 15 = 79,
    // the byte 'O'.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return bytes;
}

}  // namespace

struct PtyPort::Side {
    PtyServerClient server{"pty"};
};

PtyPort::PtyPort() : side_(std::make_unique<Side>()) {}
PtyPort::~PtyPort() = default;

int PtyPort::PortNum() const {
    return side_->server.PortNum();
}

std::string PtyPort::DevicePath() const {
    return "\\\\.\\COM" + std::to_string(PortNum());
}

void PtyPort::StartReading() {
    side_->server.Request("READ");
}

void PtyPort::StopReading() {
    side_->server.Request("STOP");
}

// The times are the Linux side's; only the differences between them mean anything here.
std::vector<Arrival> PtyPort::WaitForBytes(std::size_t count) {
    // The answer holds only the number of lines that follow. All of them must be read here, or the
    // next Request would take a leftover one for its own answer.
    const int lines = std::stoi(side_->server.Request("WAIT " + std::to_string(count)));
    std::vector<Arrival> arrivals;
    for (int i = 0; i < lines; ++i) {
        std::istringstream line(side_->server.ReadLine());
        std::int64_t ns = 0;
        std::string hex;
        line >> ns >> hex;
        arrivals.push_back({std::chrono::steady_clock::time_point(
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::nanoseconds(ns))),
                            FromHex(hex)});
    }
    return arrivals;
}

void PtyPort::CloseMaster() {
    side_->server.Request("HANGUP");
}

LineSettings PtyPort::Settings() {
    const std::optional<LineSettings> settings = FromWire(side_->server.Request("SETTINGS"));
    if (!settings) {
        throw std::runtime_error("unreadable line settings");
    }
    return *settings;
}

void PtyPort::SetOtherSettings() {
    side_->server.Request("OTHER");
}
