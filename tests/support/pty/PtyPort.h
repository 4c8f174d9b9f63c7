// A pseudo-terminal that stands for the sign, reached by the serial component through a port
// number: the test opens port PortNum(), the pseudo-terminal's other side records what arrives,
// with the time of each arrival. On Linux the test holds the pseudo-terminal itself
// (PtyPortPosix.cpp); the Windows build runs under Wine, where a Linux program in the same
// sandbox holds it and the test talks to that program (PtyPortWine.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Arrivals.h"
#include "LineSettings.h"

class PtyPort {
public:
    PtyPort();
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // The number of the port that reaches the pseudo-terminal.
    int PortNum() const;
    // The device the component opens for that port, as its messages name it.
    std::string DevicePath() const;

    // Reads the sign's side in the background until StopReading.
    void StartReading();
    void StopReading();
    // Waits until at least count bytes have arrived or the wait is long past anything
    // expected; returns what arrived.
    std::vector<Arrival> WaitForBytes(std::size_t count);
    // The sign goes away: stops reading and closes the sign's side.
    void CloseMaster();

    // The port side's line settings, as Linux sees them.
    LineSettings Settings();
    // Sets every line setting that the component decides to another value than its own.
    void SetOtherSettings();

private:
    struct Side;
    std::unique_ptr<Side> side_;
};
