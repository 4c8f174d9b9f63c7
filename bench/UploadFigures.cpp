/*
 * Works out and prints the figures of a timed upload. UploadText and ExpectedFrames say what
 * should arrive; ReportFrames cuts the real arrivals into frames at the silences, has Compare line
 * them up with the expected ones, and passes their times through Gaps to Spread. The CPU and
 * reader functions tell under what load and priority the measuring was done.
 */
#include "UploadFigures.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "UploadRules.h"

namespace bench {

namespace {

const double kTickMs = Millis(stream::kFramePeriod).count();
constexpr std::size_t kTextLength = 500;

struct Check {
    int merged = 0;     // frames that arrived together with the one before them
    int missing = 0;    // expected frames that no arrival holds
    int unmatched = 0;  // arrivals that are no run of expected frames (e.g. a split frame)
};

// Lines the received frames up against the expected ones, looking a few frames ahead for
// each so that one lost frame does not spoil the rest.
Check Compare(const std::vector<Arrival>& received, const std::vector<std::string>& expected) {
    constexpr std::size_t kLookAhead = 8;
    Check check;
    // The first expected frame not yet accounted for; it moves only when an arrival is placed.
    std::size_t next = 0;
    for (const Arrival& frame : received) {
        bool placed = false;
        // Tries each start in the window and joins frames until they are as long as the arrival.
        // With A, B, C, D expected and A already placed, an arrival "CD" fails at B ("BC") and
        // fits at C: one missing (B), one merged (D), and next moves past D.
        for (std::size_t start = next;
             !placed && start < std::min(next + kLookAhead, expected.size()); ++start) {
            std::string run;
            for (std::size_t end = start; end < expected.size() && run.size() < frame.bytes.size();
                 ++end) {
                run += expected[end];
                if (run == frame.bytes) {
                    check.missing += static_cast<int>(start - next);
                    check.merged += static_cast<int>(end - start);
                    next = end + 1;
                    placed = true;
                }
            }
        }
        // An arrival that fits nowhere leaves next alone, so the frames it stood for are counted
        // as missing later, at the next match or after the loop.
        check.unmatched += placed ? 0 : 1;
    }
    check.missing += static_cast<int>(expected.size() - next);
    return check;
}

}  // namespace

std::string UploadText() {
    std::string text;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        // The letters repeat only after 26, farther than the 8 frames Compare looks ahead, so a
        // single letter fits at one place at most in the window.
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

std::vector<std::string> ExpectedFrames(stream::Edition edition, const std::string& text) {
    const int length = static_cast<int>(text.size());
    std::vector<std::string> frames;
    // The editions differ in how they give the length. For 500 characters, edition S has "255",
    // "245" and the speed, the other "0", "5", "0", "0"; with the 509 character frames that makes
    // 512 or 513.
    if (edition == stream::Edition::S) {
        const int first = std::min(length, 255);
        frames = {std::to_string(first), std::to_string(length - first), std::to_string(kSpeed)};
    } else {
        frames = {"0", std::to_string(length / 100), std::to_string(length / 10 % 10),
                  std::to_string(length % 10)};
    }
    // A shorter text is filled up with spaces and a longer one cut, so the number of frames does
    // not depend on the text.
    for (std::size_t i = 0; i < 509; ++i) {
        frames.emplace_back(1, i < text.size() ? text[i] : ' ');
    }
    return frames;
}

std::size_t ByteCount(const std::vector<std::string>& frames) {
    std::size_t bytes = 0;
    for (const std::string& frame : frames) {
        bytes += frame.size();
    }
    return bytes;
}

// Gives each frame the time of the read that brought its first byte. With reads of 3 and 4 bytes
// and frames of 2, the frames start at bytes 0, 2 and 4: the first two get the first read's time,
// the third the second's. The arrivals must reach at least the first byte of the last frame.
std::vector<Clock::time_point> FrameArrivals(const std::vector<Arrival>& arrivals,
                                             const std::vector<std::string>& expected) {
    std::vector<Clock::time_point> arrived;
    std::size_t frameStart = 0;  // byte offset of the next frame's first byte
    std::size_t readEnd = 0;
    auto read = arrivals.begin();
    for (const std::string& frame : expected) {
        while (readEnd <= frameStart) {
            readEnd += read++->bytes.size();
        }
        arrived.push_back(std::prev(read)->at);
        frameStart += frame.size();
    }
    return arrived;
}

CpuTimes ReadCpuTimes() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    // The first line of /proc/stat sums all cores, in ticks since boot, so a reading means
    // something only as the difference from another. Waiting for I/O counts as idle here.
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    const long long total = user + nice + system + idle + iowait + irq + softirq + steal;
    return {total - idle - iowait, total};
}

double BusyPercent(const CpuTimes& before, const CpuTimes& after) {
    return 100.0 * static_cast<double>(after.busy - before.busy) /
           static_cast<double>(std::max(1LL, after.total - before.total));
}

bool StartReader(Pty& pty, bool realtime) {
    const sched_param fifo{sched_get_priority_min(SCHED_FIFO)};
    const sched_param normal{0};
    // The calling thread is raised just around StartReading, because on Linux a new thread by
    // default takes over the scheduling of the one that creates it. The result is false both when
    // real time was not asked for and when the system refused it.
    const bool raised = realtime && pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0;
    pty.StartReading();
    if (raised) {
        (void)pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    }
    return raised;
}

// Percentiles by nearest rank, so each figure is a value that was measured: of 4 sorted values the
// median is the 2nd (0.5 x 4 = 2) and p99 the 4th (3.96 rounded up). Needs at least one value.
std::string Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double p) {
        const auto rank =
            static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
        return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
    };
    char line[120];
    std::snprintf(line, sizeof line, "min %.2f, median %.2f, p99 %.2f, max %.2f ms", values.front(),
                  at(0.5), at(0.99), values.back());
    return line;
}

// One gap fewer than there are times; none for fewer than two.
std::vector<double> Gaps(const std::vector<Clock::time_point>& times) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        gaps.push_back(Millis(times[i] - times[i - 1]).count());
    }
    return gaps;
}

bool ReportFrames(stream::Edition edition, const std::vector<Arrival>& arrivals,
                  Clock::time_point started, const char* startName,
                  const std::vector<std::string>& expected) {
    // The frames as the sign cuts them: where the line was silent for at least kFrameSilence.
    const std::vector<Arrival> frames = Bursts(arrivals, kFrameSilence);
    const Check check = Compare(frames, expected);
    std::string sent;
    for (const std::string& frame : expected) {
        sent += frame;
    }
    const std::string received = Joined(frames);
    const int total = static_cast<int>(expected.size());
    std::printf(
        "Edition %c: %zu of %d frames received as separate arrivals; bytes %s; "
        "merged %d, missing %d, unmatched %d\n",
        stream::Letter(edition), frames.size(), total, received == sent ? "identical" : "DIFFER",
        check.merged, check.missing, check.unmatched);
    // A single frame has no span and no gap, and Spread cannot take an empty list. The result
    // speaks of the bytes alone; the timing never changes it.
    if (frames.size() < 2) {
        return received == sent;
    }

    const double firstToLast = Millis(frames.back().at - frames.front().at).count();
    const double pressToLast = Millis(frames.back().at - started).count();
    // From the first frame there is one period fewer than frames, from the start one for each: 512
    // frames at 30 ms give 15330 and 15360 ms.
    const double idealSpan = (total - 1) * kTickMs;
    const double idealWhole = total * kTickMs;
    // The 30 in these two formats is plain text while the ideal comes from kTickMs, so they have
    // to change together.
    std::printf("  first to last frame %9.1f ms, ideal (%d-1) x 30 = %5.0f ms: %+.3f %%\n",
                firstToLast, total, idealSpan, 100.0 * (firstToLast - idealSpan) / idealSpan);
    std::printf("  %s to last frame %9.1f ms, ideal  %d    x 30 = %5.0f ms: %+.3f %%\n", startName,
                pressToLast, total, idealWhole, 100.0 * (pressToLast - idealWhole) / idealWhole);

    std::vector<Clock::time_point> starts;
    for (const Arrival& frame : frames) {
        starts.push_back(frame.at);
    }
    const std::vector<double> gaps = Gaps(starts);
    const auto shorter = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < 20; });
    const auto longer = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 32; });
    std::printf("  gap between frame starts: %s; %td under 20 ms, %td over 32 ms\n",
                Spread(gaps).c_str(), shorter, longer);

    return received == sent;
}

void ReportReader(bool realtime, double cpuBusyPercent) {
    std::printf("  reader %s; CPU busy, all cores, during the upload: %.0f %%\n",
                realtime ? "real-time (SCHED_FIFO)" : "at normal priority", cpuBusyPercent);
}

}  // namespace bench
