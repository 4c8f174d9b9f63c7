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

#include <unistd.h>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <exception>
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
#include "UploadFigures.h"

namespace {

using stream::Edition;

using bench::Clock;
using bench::kGiveUp;
using bench::kSpeed;
using bench::Millis;
using namespace std::chrono_literals;

struct Upload {
    Clock::time_point pressed;             // "Load text" pressed, or quillon-send started
    std::vector<Clock::time_point> ticks;  // each uploadTimer tick, as its handler starts; none for
                                           // quillon-send, whose clock is its own
    std::vector<Arrival> arrivals;
    bool realtimeReader = false;
    double cpuBusyPercent = 0;
};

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

    upload.realtimeReader = bench::StartReader(pty, realtimeReader);
    const bench::CpuTimes before = bench::ReadCpuTimes();
    upload.pressed = Clock::now();
    form.startUpload();
    QApplication::exec();
    upload.arrivals = pty.WaitForBytes(expectedBytes);
    const bench::CpuTimes after = bench::ReadCpuTimes();
    pty.StopReading();
    upload.cpuBusyPercent = bench::BusyPercent(before, after);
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
    upload.realtimeReader = bench::StartReader(pty, realtimeReader);
    const bench::CpuTimes before = bench::ReadCpuTimes();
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
    const bench::CpuTimes after = bench::ReadCpuTimes();
    pty.StopReading();
    upload.cpuBusyPercent = bench::BusyPercent(before, after);
    if (ended != 0) {
        throw std::runtime_error(program + " failed (" + ChildProcess::Describe(ended) + ")");
    }
    return upload;
}

void Report(Edition edition, const Upload& upload, const std::vector<std::string>& expected) {
    const bool identical = bench::ReportFrames(edition, upload.arrivals, upload.pressed,
                                               upload.ticks.empty() ? "start" : "press", expected);
    // Where the time goes: the window's timer, then the writer thread and the pseudo-terminal.
    if (!upload.ticks.empty()) {
        std::printf("  gap between timer ticks:  %s\n",
                    bench::Spread(bench::Gaps(upload.ticks)).c_str());
    }
    if (identical && upload.ticks.size() == expected.size()) {
        const std::vector<Clock::time_point> arrived =
            bench::FrameArrivals(upload.arrivals, expected);
        std::vector<double> latency;
        for (std::size_t i = 0; i < arrived.size(); ++i) {
            latency.push_back(Millis(arrived[i] - upload.ticks[i]).count());
        }
        std::printf("  tick to arrival:          %s\n", bench::Spread(latency).c_str());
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
    bench::ReportReader(upload.realtimeReader, upload.cpuBusyPercent);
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

    const std::string text = bench::UploadText();
    for (Edition edition : editions) {
        const std::vector<std::string> expected = bench::ExpectedFrames(edition, text);
        const std::size_t bytes = bench::ByteCount(expected);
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
