// The reading loop: takes every arrival off the line with a monotonic timestamp, cuts the
// stream into frames and uploads and decodes each upload. POSIX, no Qt. The events are
// delivered on the thread that runs Run(), between reads: they must not wait for anything, or
// the stamps of the next bytes come late.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "FrameSplitter.h"
#include "UploadDecoder.h"

namespace signsim {

struct ReceiverEvents {
    std::function<void(const FrameDone&)> frame;
    std::function<void(int number, const DecodedUpload&)> upload;  // numbered from 1
    std::function<void(const std::string& why)> ended;             // the line hung up or failed
    // Nothing is on its way: after each upload, and whenever the line has been quiet for an
    // upload pause with no frame or upload open.
    std::function<void()> quiet;
    // The reading is over: what follows are the frame and upload that were still open, then
    // `ended` if the line ended.
    std::function<void()> finishing;
};

// Why Run() returned.
enum class ReceiverEnd {
    Stopped,  // Stop() was called
    HungUp,   // the line ended: end of file, or its other side or the device went away
    Failed,   // reading failed otherwise (ended names the error)
};

class Receiver {
public:
    // `fd` is a non-blocking descriptor that stays open while Run() runs.
    Receiver(int fd, stream::Edition edition, Micros framePause, Micros uploadPause,
             ReceiverEvents events);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Reads until Stop() or until the line ends or fails; either way the frame and upload in
    // progress are delivered as they are before it returns.
    ReceiverEnd Run();

    // From any thread, or from a signal handler.
    void Stop() noexcept;

private:
    enum class Drained { Dry, Stopped, Ended, Failed };

    void Deliver(const std::vector<SplitEvent>& events);
    // Reads until the line is dry or has ended, or Stop() is called: a line that never runs
    // dry must not hold off a stop. `late`: how late this thread woke for these reads.
    Drained Drain(Micros late);

    int fd_;
    Micros framePause_;
    Micros uploadPause_;
    int readError_ = 0;  // of the read that failed
    std::atomic<bool> stopping_{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "Stop() runs in signal handlers");
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    stream::Edition edition_;
    FrameSplitter splitter_;
    ReceiverEvents events_;
    int uploads_ = 0;
};

// Now on the monotonic clock that the Receiver stamps arrivals with.
Micros MonotonicNow();

}  // namespace signsim
