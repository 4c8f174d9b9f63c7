// A device that the test scripts: how many bytes each write takes, when it fails, and a log
// of every call with its time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceFailurePrinter.h"
#include "SerialDevice.h"

struct DeviceLog {
    struct WriteCall {
        std::string offered;  // what the writer handed to this one write
        std::size_t taken = 0;
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point ended;
    };

    std::mutex mutex;
    std::vector<WriteCall> writes;
    int waits = 0;
    int closes = 0;

    // Copies, so that the test reads them while the writer thread goes on.
    std::vector<WriteCall> Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }
    int Waits() {
        std::lock_guard lock(mutex);
        return waits;
    }
    int Closes() {
        std::lock_guard lock(mutex);
        return closes;
    }
};

class FakeSerialDevice : public serial::SerialDevice {
public:
    // Called with the number of the write (from 0) and the bytes offered.
    using WritePolicy = std::function<serial::WriteResult(int, std::string_view)>;
    using WaitPolicy =
        std::function<std::optional<serial::DeviceFailure>(std::chrono::milliseconds)>;

    FakeSerialDevice(std::shared_ptr<DeviceLog> log, WritePolicy write, WaitPolicy wait)
        : log_(std::move(log)), write_(std::move(write)), wait_(std::move(wait)) {}

    serial::WriteResult Write(std::string_view bytes) override {
        DeviceLog::WriteCall call;
        call.offered = std::string(bytes);
        call.started = std::chrono::steady_clock::now();
        const serial::WriteResult result = write_(calls_++, bytes);
        call.taken = result.taken;
        call.ended = std::chrono::steady_clock::now();
        std::lock_guard lock(log_->mutex);
        log_->writes.push_back(call);
        return result;
    }

    std::optional<serial::DeviceFailure> WaitWritable(std::chrono::milliseconds timeout) override {
        {
            std::lock_guard lock(log_->mutex);
            ++log_->waits;
        }
        return wait_(timeout);
    }

    void Close() noexcept override {
        std::lock_guard lock(log_->mutex);
        ++log_->closes;
    }

private:
    std::shared_ptr<DeviceLog> log_;
    WritePolicy write_;
    WaitPolicy wait_;
    int calls_ = 0;
};

inline serial::WriteResult TakeAll(int, std::string_view bytes) {
    return {bytes.size(), std::nullopt};
}

inline serial::WriteResult TakeNothing(int, std::string_view) {
    return {0, std::nullopt};
}

inline std::optional<serial::DeviceFailure> AlwaysWritable(std::chrono::milliseconds) {
    return std::nullopt;
}

// A device whose buffer never drains: the wait runs out every time.
inline std::optional<serial::DeviceFailure> NeverWritable(std::chrono::milliseconds timeout) {
    std::this_thread::sleep_for(timeout);
    return std::nullopt;
}

// What a line that hung up answers.
inline const serial::DeviceFailure kHangUp{5, "Input/output error"};

// Holds a device's calls until the test opens it.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool IsOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // Waits until the test opens the gate; the bound only keeps a broken test from hanging.
    void WaitOpen() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
