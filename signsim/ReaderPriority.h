// The reading thread's scheduling priority. Frames are told apart by the pauses between their
// arrivals, so the thread that stamps them must run as soon as bytes come, however busy the
// machine. POSIX (and Linux's per-thread nice value), no Qt.
#pragma once

#include <string>

namespace signsim {

// The nice value the thread takes when real-time scheduling is refused.
inline constexpr int kReaderNice = -10;

// Raises the calling thread's priority: SCHED_FIFO at the lowest real-time priority, which runs
// it before every ordinary thread yet after the system's own real-time ones; where that is
// refused, a nice value of kReaderNice. Returns why real-time scheduling was refused when neither
// is allowed (a plain user's EPERM), else an empty string; the thread runs on either way.
std::string RaiseThisThreadsPriority();

}  // namespace signsim
