// A pseudo-terminal on Linux that stands for the sign: the component opens the slave side
// through QUILLON_COM<n>, the test reads the master side and stamps every arrival with the time.
// The Windows build's tests reach one through the pseudo-terminal server, which holds it.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Arrivals.h"
#include "LineSettings.h"

class Pty {
public:
    Pty();  // opens the pair; the test keeps a slave descriptor of its own open
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int SlaveFd() const { return slave_; }

    // Reads the master side on a thread of its own until StopReading.
    void StartReading();
    void StopReading();
    // Waits until at least count bytes have arrived or the wait is long past anything
    // expected; returns what arrived.
    std::vector<Arrival> WaitForBytes(std::size_t count);
    // The sign goes away: stops reading and closes the master side.
    void CloseMaster();

    // The slave side's line settings.
    LineSettings Settings() const;
    // Sets every line setting that the component decides to another value than its own.
    void SetOtherSettings();
    // Exclusive mode on the slave side: later openers without privileges are refused.
    void HoldExclusive();

private:
    void ReadLoop();

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    std::size_t arrivedBytes_ = 0;
};
