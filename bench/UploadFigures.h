// What the upload benchmarks share: the text and the frames the sign should receive, the
// reader that stamps the sign's side of the pseudo-terminal, and the figures printed from what
// arrived. No Qt.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Arrivals.h"
#include "Edition.h"
#include "Pty.h"

namespace bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// The sign cuts frames at a silence of 10 ms; a frame itself is a single write.
constexpr auto kFrameSilence = 10ms;
// Far beyond the 15.4 s of an upload; only keeps a broken run from hanging.
constexpr auto kGiveUp = 60s;
// Edition S's SPEED field as the window starts.
constexpr int kSpeed = 1;

// The text uploaded: letters only, so no character frame looks like a header figure, and 500
// bytes, which every edition's editor holds; the last 9 character frames are blanks.
std::string UploadText();

// The frames the sign should receive, written out here rather than taken from the loader.
std::vector<std::string> ExpectedFrames(stream::Edition edition, const std::string& text);

std::size_t ByteCount(const std::vector<std::string>& frames);

// When each expected frame arrived: the stamp of the read that brought its first byte. Holds
// when frames merge, as long as the bytes are the expected ones.
std::vector<Clock::time_point> FrameArrivals(const std::vector<Arrival>& arrivals,
                                             const std::vector<std::string>& expected);

// Busy and all jiffies of all cores so far, from /proc/stat.
struct CpuTimes {
    long long busy = 0;
    long long total = 0;
};
CpuTimes ReadCpuTimes();
double BusyPercent(const CpuTimes& before, const CpuTimes& after);

// Starts the reader at a real-time priority (SCHED_FIFO) if realtime and the system lets it;
// returns whether it does.
bool StartReader(Pty& pty, bool realtime);

// "min a, median b, p99 c, max d ms", the percentiles by nearest rank.
std::string Spread(std::vector<double> values);

std::vector<double> Gaps(const std::vector<Clock::time_point>& times);

// Prints the frames as the sign cuts them (at silences of kFrameSilence) against the expected
// ones, first to last frame against (N − 1) × 30 ms, `started` (named startName) to the last
// frame against N × 30 ms, and the gaps between frame starts. Returns whether the bytes were
// the expected ones.
bool ReportFrames(stream::Edition edition, const std::vector<Arrival>& arrivals,
                  Clock::time_point started, const char* startName,
                  const std::vector<std::string>& expected);

// The reader's priority and how busy the machine was.
void ReportReader(bool realtime, double cpuBusyPercent);

}  // namespace bench
