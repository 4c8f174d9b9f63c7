// The reports on their way from the reading thread to the thread that writes them out. Bounded,
// and the reading side never waits: a reader of the output that falls behind costs reports, never
// the reading its timing. Plain C++ threads, no Qt.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace signsim {

// How much report text the queue holds: several minutes of uploads.
inline constexpr std::size_t kReportQueueBytes = 256 << 10;

class ReportQueue {
public:
    explicit ReportQueue(std::size_t capacityBytes = kReportQueueBytes);

    // A report that does not fit is dropped and counted. Never waits.
    void Push(std::string report);
    // Taken whatever the queue holds: for the last few reports of a run, which must not be lost.
    void PushAlways(std::string report);
    // No more reports come.
    void Close();

    struct Taken {
        std::uint64_t droppedBefore = 0;    // reports dropped since the one taken before
        std::optional<std::string> report;  // none: closed, and everything taken
    };
    // Waits for the next report, or for the queue to be closed and empty.
    Taken Take();

private:
    struct Entry {
        std::uint64_t droppedBefore;
        std::string report;
    };

    void Add(std::string report, bool always);

    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t dropped_ = 0;  // since the last report kept
    bool closed_ = false;
};

}  // namespace signsim
