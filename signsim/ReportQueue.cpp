/*
 * Hands strings from one thread to another under a mutex, bounded by their bytes, with each entry
 * carrying the count of reports dropped just before it, so that a gap is told where it lies.
 */
#include "ReportQueue.h"

#include <utility>

namespace signsim {

ReportQueue::ReportQueue(std::size_t capacityBytes) : capacity_(capacityBytes) {}

void ReportQueue::Push(std::string report) {
    Add(std::move(report), false);
}

void ReportQueue::PushAlways(std::string report) {
    Add(std::move(report), true);
}

void ReportQueue::Add(std::string report, bool always) {
    {
        std::lock_guard lock(mutex_);
        // PushAlways may have taken bytes_ past the capacity; ordinary reports are then dropped
        // until enough has been taken.
        if (!always && bytes_ + report.size() > capacity_) {
            ++dropped_;
            return;
        }
        bytes_ += report.size();
        entries_.push_back({std::exchange(dropped_, 0), std::move(report)});
    }
    added_.notify_one();
}

void ReportQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    added_.notify_one();
}

ReportQueue::Taken ReportQueue::Take() {
    std::unique_lock lock(mutex_);
    added_.wait(lock, [this] { return !entries_.empty() || closed_; });
    if (entries_.empty()) {
        // Drops after the last kept report have no entry to carry them, so they leave with the
        // closing result.
        return {std::exchange(dropped_, 0), std::nullopt};
    }
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    bytes_ -= entry.report.size();
    return {entry.droppedBefore, std::move(entry.report)};
}

}  // namespace signsim
