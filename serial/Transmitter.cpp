#include "Transmitter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "Messages.h"

namespace serial {

namespace {
constexpr const char* kOutputFull = "Output buffer is full. Please check comm status.";
constexpr std::size_t kBaud = 9600;
constexpr std::size_t kBitsPerByte = 10;
}  // namespace

std::chrono::microseconds LineTime(std::size_t bytes) {
    constexpr std::size_t kMicrosPerSecond = 1'000'000;
    return std::chrono::microseconds(static_cast<std::chrono::microseconds::rep>(
        (bytes * kBitsPerByte * kMicrosPerSecond + kBaud - 1) / kBaud));
}

std::chrono::microseconds DrainBound(std::size_t queuedBytes) {
    return std::min<std::chrono::microseconds>(LineTime(queuedBytes) + kDrainSlack, kDrainLimit);
}

bool DrainWithinBound(const std::function<std::optional<std::size_t>()>& queued,
                      const std::function<bool()>& step) {
    std::optional<std::size_t> left = queued();
    if (!left) {
        return false;
    }
    for (auto time = DrainBound(*left); *left > 0 && time.count() > 0; time -= kDrainStep) {
        if (!step()) {
            return false;
        }
        left = queued();
        if (!left) {
            return false;
        }
    }
    return *left == 0;
}

Transmitter::Transmitter(std::unique_ptr<SerialDevice> device)
    : device_(std::move(device)), writer_(&Transmitter::Run, this) {}

Transmitter::~Transmitter() {
    Close();
}

void Transmitter::Write(std::string frame) {
    if (frame.empty()) {
        return;
    }
    if (frame.size() > kQueueBytes) {
        throw SerialPortError(kOutputFull);  // it would never fit
    }
    std::unique_lock lock(mutex_);
    const bool room = room_.wait_until(lock, Clock::now() + kRoomWait, [&] {
        return failure_ || closing_ || queuedBytes_ + frame.size() <= kQueueBytes;
    });
    if (!room) {
        throw SerialPortError(kOutputFull);
    }
    if (failure_ || closing_) {
        return;
    }
    queuedBytes_ += frame.size();
    frames_.push_back(std::move(frame));
    lock.unlock();
    work_.notify_one();
}

void Transmitter::StartClose() noexcept {
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            return;
        }
        closing_ = true;
        closeDeadline_ = Clock::now() + kCloseWait;
    }
    work_.notify_all();
    room_.notify_all();
}

void Transmitter::Close() noexcept {
    StartClose();
    if (writer_.joinable()) {
        writer_.join();
    }
}

std::optional<DeviceFailure> Transmitter::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void Transmitter::Run() {
    if (SendUntilClosed()) {
        // A device that cannot tell what its driver still holds drops it when it closes: give
        // the last frame its line time first.
        std::this_thread::sleep_until(std::min(lineFree_, CloseDeadline()));
    }
    device_->Close();
}

// Hands the queued frames to the device until closing began and nothing is left to send
// (true), or until the device failed (false).
bool Transmitter::SendUntilClosed() {
    Clock::time_point nextStart{};  // the end of the last frame on the line plus the pause
    for (;;) {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return !frames_.empty() || closing_; });
        if (frames_.empty()) {
            return true;
        }
        // Keep the pause even when frames are waiting. Closing shortens it only when the
        // frame could not start before its deadline anyway.
        const auto tooLate = [&] {
            return closing_ && std::max(Clock::now(), nextStart) > closeDeadline_;
        };
        if (work_.wait_until(lock, nextStart, tooLate)) {
            DropAtCloseDeadline();
            return true;
        }
        const std::string frame = std::move(frames_.front());
        frames_.pop_front();
        lock.unlock();

        const Outcome outcome = Send(frame);
        lineFree_ = Clock::now() + LineTime(frame.size());
        nextStart = lineFree_ + kMinFramePause;

        lock.lock();
        queuedBytes_ -= frame.size();
        if (outcome == Outcome::GaveUp) {
            DropAtCloseDeadline();
        } else if (outcome != Outcome::Sent) {
            // Noticed once: nothing more is sent; a frame handed over before is not retried.
            DropQueued();
        }
        lock.unlock();
        room_.notify_all();
        if (outcome != Outcome::Sent) {
            return outcome == Outcome::GaveUp;
        }
    }
}

// One frame in one write; when the device takes only a part, the rest of the same frame
// follows as soon as it has room, before any other frame.
Transmitter::Outcome Transmitter::Send(const std::string& frame) {
    const std::string_view bytes(frame);
    const Clock::time_point stuckAt = Clock::now() + LineTime(bytes.size()) + kStuckWrite;
    std::size_t done = 0;
    for (;;) {
        const WriteResult result = device_->Write(bytes.substr(done));
        if (result.failure) {
            return Fail(*result.failure);
        }
        done += std::min(result.taken, bytes.size() - done);
        if (done == bytes.size()) {
            return Outcome::Sent;
        }
        if (Clock::now() > stuckAt) {
            return Fail(WriteTimedOut());
        }
        if (PastCloseDeadline()) {
            return Outcome::GaveUp;
        }
        if (std::optional<DeviceFailure> failure = device_->WaitWritable(kWritableWait)) {
            return Fail(std::move(*failure));
        }
    }
}

Transmitter::Outcome Transmitter::Fail(DeviceFailure failure) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    return Outcome::Failed;
}

// Frames the caller handed over and that will never go out are a failure of the device, as a
// frame it never takes is: the caller learns that the sign did not get all of them.
void Transmitter::DropAtCloseDeadline() {
    if (!failure_) {
        failure_ = WriteTimedOut();
    }
    DropQueued();
}

void Transmitter::DropQueued() {
    frames_.clear();
    queuedBytes_ = 0;
}

bool Transmitter::PastCloseDeadline() const {
    std::lock_guard lock(mutex_);
    return closing_ && Clock::now() > closeDeadline_;
}

Transmitter::Clock::time_point Transmitter::CloseDeadline() const {
    std::lock_guard lock(mutex_);
    return closeDeadline_;
}

}  // namespace serial
