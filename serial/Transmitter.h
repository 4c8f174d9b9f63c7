// The transmit side of the serial component: a queue of frames and the writer thread that
// hands them to the device one at a time, keeping a silence between them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "SerialDevice.h"

namespace serial {

// Bytes the queue holds: what is waiting and the frame being handed over.
constexpr std::size_t kQueueBytes = 2048;
// How long a write waits for room in the queue.
constexpr std::chrono::milliseconds kRoomWait{1000};
// Silence between the end of one frame on the line and the start of the next: the sign tells
// frames apart by it alone.
constexpr std::chrono::milliseconds kMinFramePause{20};
// How long the writer goes on handing queued frames to the device once closing began.
constexpr std::chrono::milliseconds kCloseWait{1000};
// How long past its line time a frame may take to be handed over before the device counts as
// failed: without flow control a working line always takes it.
constexpr std::chrono::milliseconds kStuckWrite{1000};
// One wait for room in the device's buffer, between looks at the bounds above.
constexpr std::chrono::milliseconds kWritableWait{20};
// How long a closing device gives the line for the bytes its driver still holds: their line
// time and kDrainSlack more, at most kDrainLimit. What the line has not taken by then is
// dropped, so that a line that does not move never holds the close.
constexpr std::chrono::milliseconds kDrainSlack{200};
constexpr std::chrono::milliseconds kDrainLimit{1000};
// One look at the driver's output queue while it drains.
constexpr std::chrono::milliseconds kDrainStep{10};

// Time the line takes for a frame: 9600 baud, 10 bits a byte (start, 8 data, stop).
std::chrono::microseconds LineTime(std::size_t bytes);

// How long a closing device waits for this many bytes still queued in its driver to go out.
std::chrono::microseconds DrainBound(std::size_t queuedBytes);

// A closing device's wait for its driver to send what it holds: looks at queued(), then, while
// something is queued and DrainBound of the first look is not used up, calls step() (one
// kDrainStep of waiting) and looks again. The bound is counted in steps, not read off a clock:
// a busy machine that oversleeps does not cut the line's time short. Returns whether the last
// look found nothing queued; false at once when a look cannot tell (nothing) or a step returns
// false (the device failed).
bool DrainWithinBound(const std::function<std::optional<std::size_t>()>& queued,
                      const std::function<bool()>& step);

class Transmitter {
public:
    // Starts the writer thread on the open device.
    explicit Transmitter(std::unique_ptr<SerialDevice> device);
    ~Transmitter();  // Close()
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    // Queues the frame and returns. Throws SerialPortError when the queue has had no room for it
    // for kRoomWait, or at once for a frame longer than the whole queue. Empty frames and
    // frames after the device failed or after closing began are dropped.
    void Write(std::string frame);

    // Takes no more frames and returns at once. The writer thread goes on handing the queued
    // frames to the device for at most kCloseWait, drops the rest (the device's failure is then
    // WriteTimedOut), gives the line the last frame's time (within the same bound) and closes
    // the device. Later calls do nothing.
    void StartClose() noexcept;

    // StartClose, then waits until the writer thread has closed the device and ended: at most
    // about kCloseWait and the device's kDrainLimit. Called by the owner's thread only.
    void Close() noexcept;

    // The device's failure, once the writer has met one: the frame it was handing over and
    // every later one are dropped, nothing more is sent and the device is closed at once.
    std::optional<DeviceFailure> Failure() const;

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Sent, Failed, GaveUp };

    void Run();
    bool SendUntilClosed();
    Outcome Send(const std::string& frame);
    Outcome Fail(DeviceFailure failure);
    void DropAtCloseDeadline();  // under mutex_
    void DropQueued();           // under mutex_
    bool PastCloseDeadline() const;
    Clock::time_point CloseDeadline() const;

    std::unique_ptr<SerialDevice> device_;

    mutable std::mutex mutex_;
    std::condition_variable work_;  // to the writer: a frame is queued, or closing began
    std::condition_variable room_;  // to writers: bytes left the queue, or nothing will
    std::deque<std::string> frames_;
    std::size_t queuedBytes_ = 0;
    bool closing_ = false;
    std::optional<DeviceFailure> failure_;  // nothing more goes to the device
    Clock::time_point closeDeadline_{};

    // The writer's own: when the line has sent the last frame handed over.
    Clock::time_point lineFree_{};

    std::thread writer_;  // last: starts when everything else is in place
};

}  // namespace serial
