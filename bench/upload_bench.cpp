// One real upload per edition: the loader's window, its 30 ms timer and the serial component
// send into a pseudo-terminal, and a reader thread stamps every arrival on the master side with
// the monotonic clock. Prints figures only; nothing is asserted. With --send the upload is
// quillon-send's instead, started as a child process with the text on its standard input.
//
// The reader runs at a real-time priority (SCHED_FIFO), as the sign is a device of its own that
// no load on this machine delays; --normal-reader leaves it at the normal priority, where a
// loaded machine delays the stamps themselves.
//
// Usage: upload_bench [--normal-reader] [--send[=PROGRAM]] [S|D|C]...
//        (all three editions without letters; PROGRAM: the quillon-send built with the bench)

#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Arrivals.h"
#include "ChildProcess.h"
#include "Edition.h"
#include "MainWindow.h"
#include "Pty.h"
#include "PtyOnPort.h"
#include "UploadRules.h"

namespace {

using stream::Edition;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

const double kTickMs = Millis(stream::kFramePeriod).count();
// The sign cuts frames at a silence of 10 ms; a frame itself is a single write.
constexpr auto kFrameSilence = 10ms;
// Far beyond the 15.4 s of an upload; only keeps a broken run from hanging.
constexpr auto kGiveUp = 60s;
// The text uploaded: letters only, so no character frame looks like a header figure, and
// 500 bytes, which every edition's editor holds; the last 9 character frames are blanks.
constexpr std::size_t kTextLength = 500;
// Edition S's SPEED field as the window starts.
constexpr int kSpeed = 1;

std::string UploadText() {
    std::string text;
    for (std::size_t i = 0; i < kTextLength; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

// The frames the sign should receive, written out here rather than taken from the loader.
std::vector<std::string> ExpectedFrames(Edition edition, const std::string& text) {
    const int length = static_cast<int>(text.size());
    std::vector<std::string> frames;
    if (edition == Edition::S) {
        const int first = std::min(length, 255);
        frames = {std::to_string(first), std::to_string(length - first), std::to_string(kSpeed)};
    } else {
        frames = {"0", std::to_string(length / 100), std::to_string(length / 10 % 10),
                  std::to_string(length % 10)};
    }
    for (std::size_t i = 0; i < 509; ++i) {
        frames.emplace_back(1, i < text.size() ? text[i] : ' ');
    }
    return frames;
}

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
    std::size_t next = 0;
    for (const Arrival& frame : received) {
        bool placed = false;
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
        check.unmatched += placed ? 0 : 1;
    }
    check.missing += static_cast<int>(expected.size() - next);
    return check;
}

// When each expected frame arrived: the stamp of the read that brought its first byte. Holds
// when frames merge, as long as the bytes are the expected ones.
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

// Busy and all jiffies of all cores so far, from /proc/stat.
struct CpuTimes {
    long long busy = 0;
    long long total = 0;
};

CpuTimes ReadCpuTimes() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    const long long total = user + nice + system + idle + iowait + irq + softirq + steal;
    return {total - idle - iowait, total};
}

struct Upload {
    Clock::time_point pressed;             // "Load text" pressed, or quillon-send started
    std::vector<Clock::time_point> ticks;  // each uploadTimer tick, as its handler starts; none for
                                           // quillon-send, whose clock is its own
    std::vector<Arrival> arrivals;
    bool realtimeReader = false;
    double cpuBusyPercent = 0;
};

// Starts the reader; a thread inherits the scheduling of the thread that starts it.
bool StartReader(Pty& pty, bool realtime) {
    const sched_param fifo{sched_get_priority_min(SCHED_FIFO)};
    const sched_param normal{0};
    const bool raised = realtime && pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0;
    pty.StartReading();
    if (raised) {
        (void)pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    }
    return raised;
}

Upload RunUpload(Edition edition, const std::string& text, std::size_t expectedBytes,
                 bool realtimeReader, char* programPath) {
    int argc = 1;
    char* argv[] = {programPath, nullptr};
    QApplication qtApplication(argc, argv);
    TApplication application(programPath);
    PtyOnPort pty(1);
    MainWindow form(edition);
    form.editor->SetText(text);
    form.Handle()->show();
    (void)QTest::qWaitForWindowExposed(form.Handle());

    Upload upload;
    // The program's own event loop runs the upload and ends after the tick that closed the port.
    const TNotifyEvent tick = form.uploadTimer->OnTimer;
    form.uploadTimer->OnTimer = [&] {
        upload.ticks.push_back(Clock::now());
        tick();
        if (!form.uploadTimer->Enabled()) {
            QCoreApplication::quit();
        }
    };
    QTimer::singleShot(kGiveUp, &qtApplication, &QCoreApplication::quit);

    upload.realtimeReader = StartReader(pty, realtimeReader);
    const CpuTimes before = ReadCpuTimes();
    upload.pressed = Clock::now();
    form.startUpload();
    QApplication::exec();
    upload.arrivals = pty.WaitForBytes(expectedBytes);
    const CpuTimes after = ReadCpuTimes();
    pty.StopReading();
    upload.cpuBusyPercent = 100.0 * static_cast<double>(after.busy - before.busy) /
                            static_cast<double>(std::max(1LL, after.total - before.total));
    return upload;
}

// quillon-send's upload of the same text: started as a child process, its standard input a
// file holding the text, its standard error (where a terminal would get the progress line) and
// every other descriptor of the bench's closed or at /dev/null.
Upload RunSend(const std::string& program, Edition edition, const std::string& text,
               std::size_t expectedBytes, bool realtimeReader) {
    char inputPath[] = "/tmp/upload-bench-text-XXXXXX";
    const int input = ::mkstemp(inputPath);
    if (input < 0 ||
        ::write(input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write the text to a temporary file");
    }
    ::close(input);
    Pty pty;
    const std::string letter(1, stream::Letter(edition));
    const std::vector<std::string> command = {
        program, "--edition", letter, "--speed", std::to_string(kSpeed), "--port", pty.SlavePath()};
    ChildProcess::Setup setup;  // standard output and error to /dev/null
    setup.input = inputPath;

    Upload upload;
    upload.realtimeReader = StartReader(pty, realtimeReader);
    const CpuTimes before = ReadCpuTimes();
    upload.pressed = Clock::now();
    int ended = 0;
    try {
        ChildProcess child(command, setup);
        ended = child.Wait(kGiveUp);
    } catch (...) {
        ::unlink(inputPath);
        throw;
    }
    ::unlink(inputPath);
    upload.arrivals = pty.WaitForBytes(expectedBytes);
    const CpuTimes after = ReadCpuTimes();
    pty.StopReading();
    upload.cpuBusyPercent = 100.0 * static_cast<double>(after.busy - before.busy) /
                            static_cast<double>(std::max(1LL, after.total - before.total));
    if (ended != 0) {
        throw std::runtime_error(program + " failed (" + ChildProcess::Describe(ended) + ")");
    }
    return upload;
}

// "min a, median b, p99 c, max d ms", the percentiles by nearest rank.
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

std::vector<double> Gaps(const std::vector<Clock::time_point>& times) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        gaps.push_back(Millis(times[i] - times[i - 1]).count());
    }
    return gaps;
}

void Report(Edition edition, const Upload& upload, const std::vector<std::string>& expected) {
    // The frames as the sign cuts them: where the line was silent for at least kFrameSilence.
    const std::vector<Arrival> frames = Bursts(upload.arrivals, kFrameSilence);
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
    if (frames.size() < 2) {
        return;
    }

    const double firstToLast = Millis(frames.back().at - frames.front().at).count();
    const double pressToLast = Millis(frames.back().at - upload.pressed).count();
    const double idealSpan = (total - 1) * kTickMs;
    const double idealWhole = total * kTickMs;
    std::printf("  first to last frame %9.1f ms, ideal (%d-1) x 30 = %5.0f ms: %+.3f %%\n",
                firstToLast, total, idealSpan, 100.0 * (firstToLast - idealSpan) / idealSpan);
    std::printf("  %s to last frame %9.1f ms, ideal  %d    x 30 = %5.0f ms: %+.3f %%\n",
                upload.ticks.empty() ? "start" : "press", pressToLast, total, idealWhole,
                100.0 * (pressToLast - idealWhole) / idealWhole);

    std::vector<Clock::time_point> starts;
    for (const Arrival& frame : frames) {
        starts.push_back(frame.at);
    }
    const std::vector<double> gaps = Gaps(starts);
    const auto shorter = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < 20; });
    const auto longer = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 32; });
    std::printf("  gap between frame starts: %s; %td under 20 ms, %td over 32 ms\n",
                Spread(gaps).c_str(), shorter, longer);

    // Where the time goes: the window's timer, then the writer thread and the pseudo-terminal.
    if (!upload.ticks.empty()) {
        std::printf("  gap between timer ticks:  %s\n", Spread(Gaps(upload.ticks)).c_str());
    }
    if (received == sent && upload.ticks.size() == expected.size()) {
        const std::vector<Clock::time_point> arrived = FrameArrivals(upload.arrivals, expected);
        std::vector<double> latency;
        for (std::size_t i = 0; i < arrived.size(); ++i) {
            latency.push_back(Millis(arrived[i] - upload.ticks[i]).count());
        }
        std::printf("  tick to arrival:          %s\n", Spread(latency).c_str());
        int shown = 0;
        // The first few frames that came closer than 20 ms to the one before, and why.
        for (std::size_t i = 1; i < arrived.size() && shown < 3; ++i) {
            if (arrived[i] - arrived[i - 1] < 20ms) {
                ++shown;
                std::printf(
                    "    frame %zu arrived %.2f ms after frame %zu; ticks %.2f ms apart, "
                    "tick to arrival %.2f then %.2f ms\n",
                    i + 1, Millis(arrived[i] - arrived[i - 1]).count(), i,
                    Millis(upload.ticks[i] - upload.ticks[i - 1]).count(), latency[i - 1],
                    latency[i]);
            }
        }
    }
    std::printf("  reader %s; CPU busy, all cores, during the upload: %.0f %%\n",
                upload.realtimeReader ? "real-time (SCHED_FIFO)" : "at normal priority",
                upload.cpuBusyPercent);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool realtimeReader = true;
    std::string sendProgram;  // empty: the loader's window
    std::vector<Edition> editions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--normal-reader") {
            realtimeReader = false;
        } else if (arg == "--send") {
            sendProgram = QUILLON_SEND_BINARY;
        } else if (arg.rfind("--send=", 0) == 0) {
            sendProgram = arg.substr(7);
        } else if (const std::optional<Edition> edition = stream::EditionFromLetter(arg)) {
            editions.push_back(*edition);
        } else {
            std::fprintf(stderr,
                         "usage: upload_bench [--normal-reader] [--send[=PROGRAM]] [S|D|C]...\n");
            return 2;
        }
    }
    if (editions.empty()) {
        editions = {Edition::S, Edition::D, Edition::C};
    }

    const std::string text = UploadText();
    for (Edition edition : editions) {
        const std::vector<std::string> expected = ExpectedFrames(edition, text);
        std::size_t bytes = 0;
        for (const std::string& frame : expected) {
            bytes += frame.size();
        }
        try {
            const Upload upload = sendProgram.empty()
                                      ? RunUpload(edition, text, bytes, realtimeReader, argv[0])
                                      : RunSend(sendProgram, edition, text, bytes, realtimeReader);
            if (!sendProgram.empty()) {
                std::printf("quillon-send, ");
            }
            Report(edition, upload, expected);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "upload_bench: %s\n", e.what());
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
