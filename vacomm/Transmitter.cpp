#include "Transmitter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "VaComm.h"

namespace vacomm {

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
        throw EVaCommError(kOutputFull);  // it would never fit
    }
    std::unique_lock lock(mutex_);
    const bool room = room_.wait_until(lock, Clock::now() + kRoomWait, [&] {
        return failed_ || closing_ || queuedBytes_ + frame.size() <= kQueueBytes;
    });
    if (!room) {
        throw EVaCommError(kOutputFull);
    }
    if (failed_ || closing_) {
        return;
    }
    queuedBytes_ += frame.size();
    frames_.push_back(std::move(frame));
    lock.unlock();
    work_.notify_one();
}

void Transmitter::Close() noexcept {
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
    writer_.join();
    // The device drops what the line has not taken when it closes: give the last frame its
    // line time first.
    if (!failed_) {
        std::this_thread::sleep_until(std::min(lineQuietAt_, closeDeadline_));
    }
    device_->Close();
}

void Transmitter::Run() {
    Clock::time_point nextStart{};  // the end of the last frame on the line plus the pause
    for (;;) {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return !frames_.empty() || closing_; });
        if (frames_.empty()) {
            return;
        }
        // Keep the pause even when frames are waiting. Close shortens it only when the
        // frame could not start before its deadline anyway.
        const auto tooLate = [&] {
            return closing_ && std::max(Clock::now(), nextStart) > closeDeadline_;
        };
        if (work_.wait_until(lock, nextStart, tooLate)) {
            frames_.clear();
            queuedBytes_ = 0;
            return;
        }
        const std::string frame = std::move(frames_.front());
        frames_.pop_front();
        lock.unlock();

        const Outcome outcome = Send(frame);
        const Clock::time_point handedOver = Clock::now();
        lineQuietAt_ = handedOver + LineTime(frame.size()) + kMinFramePause;
        nextStart = lineQuietAt_;

        lock.lock();
        queuedBytes_ -= frame.size();
        if (outcome != Outcome::Sent) {
            // A failed device is noticed once: nothing more is sent, later frames are dropped.
            failed_ = outcome == Outcome::Failed;
            frames_.clear();
            queuedBytes_ = 0;
        }
        lock.unlock();
        room_.notify_all();
        if (outcome != Outcome::Sent) {
            return;
        }
    }
}

// One frame in one write; when the device takes only a part, the rest of the same frame
// follows as soon as it has room, before any other frame.
Transmitter::Outcome Transmitter::Send(const std::string& frame) {
    const std::string_view bytes(frame);
    std::size_t done = 0;
    for (;;) {
        const WriteResult result = device_->Write(bytes.substr(done));
        if (result.gone) {
            return Outcome::Failed;
        }
        done += std::min(result.taken, bytes.size() - done);
        if (done == bytes.size()) {
            return Outcome::Sent;
        }
        if (PastCloseDeadline()) {
            return Outcome::GaveUp;
        }
        if (device_->WaitWritable(kWritableWait) == WaitResult::Gone) {
            return Outcome::Failed;
        }
    }
}

bool Transmitter::PastCloseDeadline() {
    std::lock_guard lock(mutex_);
    return closing_ && Clock::now() > closeDeadline_;
}

}  // namespace vacomm
