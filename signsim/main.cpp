// signsim: a virtual 8 x 48 LED sign. It reads the loader's frame stream from a pseudo-terminal
// of its own or from a serial device, never writes to it, and shows the received text running
// across the dots, or prints frames and uploads as JSON lines (--jsonl).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "ApplicationTexts.h"
#include "Edition.h"
#include "Font.h"
#include "InputLine.h"
#include "JsonLines.h"
#include "Options.h"
#include "ReaderPriority.h"
#include "Receiver.h"
#include "ReportQueue.h"
#include "SignWindow.h"

namespace {

using signsim::Options;

// A stop signal stops the headless receiver, or wakes the window's event loop through a pipe.
// The handlers are in place from the start: a signal that comes before either is ready is
// remembered, and the mode stops as soon as it is ready.
std::atomic<bool> gStopRequested{false};
std::atomic<signsim::Receiver*> gReceiver{nullptr};
std::atomic<int> gStopFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<signsim::Receiver*>::is_always_lock_free,
              "used in signal handlers");

void OnStopSignal(int) {
    // The code interrupted may be about to read errno.
    const int savedErrno = errno;
    gStopRequested = true;
    if (signsim::Receiver* receiver = gReceiver.load()) {
        receiver->Stop();
    } else if (const int fd = gStopFd.load(); fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A reader of the JSON lines that goes away is noticed as a failed write (EPIPE), which
    // ends signsim in order, path file removed, rather than killing it.
    std::signal(SIGPIPE, SIG_IGN);
}

// What signsim says on standard error, on one line whatever a path holds; one write, so that
// the reading and the writing thread never mix their messages.
void Say(const std::string& message) {
    std::cerr << "signsim: " + OneLineText(message) + '\n';
}

// Runs the receiver on a thread of its own, at a raised priority where the system allows it.
// `after` runs on that thread once the receiver is done, whether it returned or threw.
std::future<signsim::ReceiverEnd> StartReading(signsim::Receiver& receiver,
                                               std::function<void()> after = {}) {
    return std::async(std::launch::async, [&receiver, after = std::move(after)] {
        struct AtEnd {
            const std::function<void()>& run;
            ~AtEnd() {
                if (run) {
                    run();
                }
            }
        } atEnd{after};
        if (const std::string refused = signsim::RaiseThisThreadsPriority(); !refused.empty()) {
            Say("reading at normal priority: " + refused);
        }
        return receiver.Run();
    });
}

// Writes the line and a line break to standard output, waiting for as long as its reader takes;
// false when that failed, errno saying why.
bool WriteLine(std::string line) {
    line.push_back('\n');
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t wrote = write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (wrote >= 0) {
            written += static_cast<std::size_t>(wrote);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // An output that whoever started signsim left non-blocking.
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, -1);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string DroppedLines(std::uint64_t count) {
    return "standard output too slow: " + std::to_string(count) + " JSON line" +
           (count == 1 ? "" : "s") + " dropped";
}

// The reading thread stamps and decodes; this thread writes the JSON lines, so that a reader of
// them who falls behind never delays a stamp. What the queue cannot hold is dropped and counted
// (said where the gap is, once per gap), except the reports that come after the reading has
// ended: the frame and upload that were open then always follow.
int RunHeadless(const Options& options, signsim::InputLine& line) {
    signsim::ReportQueue reports;
    // Both on the reading thread; `why` is read once it has ended.
    bool finishing = false;
    std::string why;
    const auto report = [&reports, &finishing](std::string text) {
        if (finishing) {
            reports.PushAlways(std::move(text));
        } else {
            reports.Push(std::move(text));
        }
    };
    signsim::Receiver receiver(
        line.Fd(), options.edition, options.framePause, options.uploadPause,
        {
            .frame =
                [&report](const signsim::FrameDone& frame) { report(signsim::FrameLine(frame)); },
            .upload =
                [&report](int number, const signsim::DecodedUpload& upload) {
                    report(signsim::UploadLine(number, upload));
                },
            .ended = [&why](const std::string& text) { why = text; },
            .quiet = [&line] { line.ReleaseExclusiveIfUnheld(); },
            .finishing = [&finishing] { finishing = true; },
        });
    gReceiver = &receiver;
    if (gStopRequested) {
        receiver.Stop();
    }
    std::future<signsim::ReceiverEnd> reading =
        StartReading(receiver, [&reports] { reports.Close(); });

    // The first line that cannot be written stops the reading; nothing more is written.
    int outputError = 0;
    for (;;) {
        signsim::ReportQueue::Taken taken = reports.Take();
        if (taken.droppedBefore > 0 && outputError == 0) {
            Say(DroppedLines(taken.droppedBefore));
        }
        if (!taken.report) {
            break;
        }
        if (outputError == 0 && !WriteLine(std::move(*taken.report))) {
            outputError = errno != 0 ? errno : EIO;
            receiver.Stop();
        }
    }
    const signsim::ReceiverEnd end = reading.get();
    gReceiver = nullptr;
    if (!why.empty()) {
        Say(why);
    }
    if (outputError != 0) {
        Say(std::string("standard output: ") + std::strerror(outputError));
        return 1;
    }
    return end == signsim::ReceiverEnd::Failed ? 1 : 0;
}

signsim::Font LoadFont(const Options& options) {
    if (!options.fontPath.empty()) {
        return signsim::LoadFontFile(options.fontPath);
    }
    try {
        return signsim::LoadFontFile(signsim::kDefaultFontPath);
    } catch (const std::runtime_error& error) {
        // The sign still shows that something arrived, and the status line what it was. The hint
        // names the font's Debian package rather than a script: an installed signsim has none.
        Say(std::string(error.what()) +
            " (Debian's console-setup-linux package provides the font: sudo apt-get install "
            "console-setup-linux; --font FILE reads another); every character shows as a box");
        return signsim::Font();
    }
}

int RunWindow(const Options& options, signsim::InputLine& line, int argc, char** argv) {
    QApplication app(argc, argv);
    signsim::SignWindow window(LoadFont(options), options.edition,
                               QString::fromStdString(line.Path()));
    window.show();

    signsim::Receiver receiver(
        line.Fd(), options.edition, options.framePause, options.uploadPause,
        {
            .frame =
                [&window](const signsim::FrameDone& frame) {
                    QMetaObject::invokeMethod(
                        &window, [&window, frame] { window.ShowFrame(frame); },
                        Qt::QueuedConnection);
                },
            .upload =
                [&window](int number, const signsim::DecodedUpload& upload) {
                    QMetaObject::invokeMethod(
                        &window, [&window, number, upload] { window.ShowUpload(number, upload); },
                        Qt::QueuedConnection);
                },
            .ended =
                [&window](const std::string& why) {
                    QMetaObject::invokeMethod(
                        &window, [&window, why] { window.ShowEnded(QString::fromStdString(why)); },
                        Qt::QueuedConnection);
                },
            .quiet = [&line] { line.ReleaseExclusiveIfUnheld(); },
            .finishing = nullptr,
        });
    std::future<signsim::ReceiverEnd> reading = StartReading(receiver);

    int stop[2];
    if (pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        receiver.Stop();
        reading.wait();
        throw std::system_error(error, std::generic_category(), "pipe2");
    }
    gStopFd = stop[1];
    QSocketNotifier stopNotifier(stop[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, &QApplication::quit);

    const int status = gStopRequested ? 0 : app.exec();
    gStopFd = -1;
    receiver.Stop();
    reading.get();
    close(stop[0]);
    close(stop[1]);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = signsim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "signsim: " << OneLineText(error.what()) << "\n\n" << signsim::kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << signsim::kUsage;
        return 0;
    }

    // Before the path file exists: whoever reads it may stop signsim at once.
    CatchStopSignals();
    bool pathFileWritten = false;
    try {
        std::unique_ptr<signsim::InputLine> line =
            options.device.empty() ? signsim::InputLine::CreatePseudoTerminal()
                                   : signsim::InputLine::OpenDevice(options.device);
        Say(std::string("edition ") + stream::Letter(options.edition) + ", reading " +
            line->Path());
        if (!options.pathFile.empty()) {
            signsim::WritePathFile(options.pathFile, line->Path());
            pathFileWritten = true;
        }
        const int status =
            options.jsonl ? RunHeadless(options, *line) : RunWindow(options, *line, argc, argv);
        if (pathFileWritten) {
            std::remove(options.pathFile.c_str());
        }
        return status;
    } catch (const std::exception& error) {
        Say(error.what());
        if (pathFileWritten) {
            std::remove(options.pathFile.c_str());
        }
        return 1;
    }
}
