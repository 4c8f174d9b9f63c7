/*
 * Gives tests a pseudo-terminal to use as a serial line: the slave's path stands for the port, and
 * a reader thread collects what arrives at the master, with times. The thread and the waiting test
 * share the arrivals under a mutex, so reading must be started before waiting for bytes. The rest
 * points a port number at a path through the environment and regroups arrivals by the pauses
 * between them.
 */
#include "Pty.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {
// Long past anything a test waits for; only keeps a broken test from hanging.
constexpr std::chrono::seconds kGiveUp{10};
constexpr int kPollMs = 10;
}  // namespace

Pty::Pty() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    const char* name = ::ttyname(slave_);
    if (name == nullptr) {
        throw std::runtime_error("ttyname failed");
    }
    // Copied, because ttyname may reuse its buffer on the next call.
    slavePath_ = name;
}

Pty::~Pty() {
    CloseMaster();
    if (slave_ >= 0) {
        ::close(slave_);
    }
}

void Pty::StartReading() {
    reader_ = std::thread(&Pty::ReadLoop, this);
}

void Pty::StopReading() {
    stop_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
}

// The reader is joined before the descriptor is closed, so it can't poll a closed or reused
// number. The -1 lets the destructor call this again.
void Pty::CloseMaster() {
    StopReading();
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void Pty::ReadLoop() {
    char buffer[4096];
    while (!stop_) {
        pollfd entry{master_, POLLIN, 0};
        // The short timeout lets the loop notice stop_ even when nothing arrives.
        const int ready = ::poll(&entry, 1, kPollMs);
        if (ready <= 0 || (entry.revents & POLLIN) == 0) {
            // POLLHUP without data: no slave is open at the moment; look again later.
            if (ready > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
            continue;
        }
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        // Taken before the lock, so waiting for the mutex doesn't shift the arrival time.
        const auto at = std::chrono::steady_clock::now();
        if (got > 0) {
            std::lock_guard lock(mutex_);
            arrivals_.push_back({at, std::string(buffer, static_cast<std::size_t>(got))});
            arrivedBytes_ += static_cast<std::size_t>(got);
        }
    }
}

std::vector<Arrival> Pty::WaitForBytes(std::size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // After the bound this returns whatever came, possibly fewer bytes than asked for.
            if (arrivedBytes_ >= count || std::chrono::steady_clock::now() > giveUp) {
                return arrivals_;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

PortOverride::PortOverride(int portNum, const char* path)
    : name_("QUILLON_COM" + std::to_string(portNum)) {
    // Saved before the change; had_ tells an unset variable from an empty one.
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    if (path != nullptr) {
        ::setenv(name_.c_str(), path, 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

PortOverride::~PortOverride() {
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

std::vector<std::string> Bursts(const std::vector<Arrival>& arrivals,
                                std::chrono::milliseconds gap) {
    std::vector<std::string> bursts;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        // The pause is measured between neighbours: with a gap of 50 ms, arrivals at 0, 10 and 70
        // ms give two bursts.
        if (i == 0 || arrivals[i].at - arrivals[i - 1].at >= gap) {
            bursts.emplace_back();
        }
        bursts.back() += arrivals[i].bytes;
    }
    return bursts;
}

std::string Joined(const std::vector<Arrival>& arrivals) {
    std::string all;
    for (const Arrival& arrival : arrivals) {
        all += arrival.bytes;
    }
    return all;
}
