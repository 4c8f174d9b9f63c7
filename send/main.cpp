// quillon-send: one upload to the sign from the command line, without a window.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationTexts.h"
#include "CommandLine.h"
#include "FrameSequence.h"
#include "InputText.h"
#include "SerialPort.h"
#include "StopSignals.h"
#include "Upload.h"
#include "UploadRules.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitSignalBase = 128;

// Descriptors 0 to 2 closed by whoever started us would be taken by the first files this
// program opens (its stop-signal pipe, the port), and a warning written to "standard error"
// would land there. They lead to /dev/null instead.
void OpenStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free descriptor: this one.
            if (::open("/dev/null", O_RDWR) != fd) {
                std::_Exit(kExitFailed);
            }
        }
    }
}

void Say(const std::string& message) {
    std::fprintf(stderr, "quillon-send: %s\n", OneLineText(message).c_str());
}

int Send(const sendtool::SendOptions& options) {
    const sendtool::StopSignals stop;
    const std::optional<std::string> input = sendtool::ReadInput(
        options.file, stream::kMaxTextBytes, [&](int fd) { return stop.WaitReadable(fd); });
    if (!input) {
        return kExitSignalBase + stop.Caught();
    }
    const std::string text = sendtool::SignText(*input, options.utf8);
    if (const std::optional<std::string> warning = sendtool::CutWarning(text.size())) {
        Say("warning: " + *warning);
    }

    stream::FrameSequence frames;
    frames.Prepare(options.edition, text, options.speed);
    SerialPort port;
    port.SetPortNum(options.portNum);
    port.SetDevicePath(options.devicePath);
    sendtool::ProgressLine progress(frames, STDERR_FILENO, ::isatty(STDERR_FILENO) == 1);
    if (sendtool::SendUpload(port, frames, stop, progress) == sendtool::UploadEnd::Stopped) {
        return kExitSignalBase + stop.Caught();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
    // Output that nobody reads any more fails with EPIPE instead of ending the program before
    // or during an upload; the progress line and the messages are courtesies.
    std::signal(SIGPIPE, SIG_IGN);
    const sendtool::CommandLine line = sendtool::ParseCommandLine(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.action) {
        case sendtool::CommandLine::Action::Help:
            std::fputs(sendtool::HelpText().c_str(), stdout);
            return 0;
        case sendtool::CommandLine::Action::Refuse:
            Say(line.error);
            std::fputs(sendtool::UsageLine().c_str(), stderr);
            std::fputs("Try 'quillon-send --help' for more.\n", stderr);
            return kExitBadCommandLine;
        case sendtool::CommandLine::Action::Send:
            break;
    }
    try {
        return Send(line.options);
    } catch (const Exception& e) {
        // The port's messages as the loader's error boxes show them.
        Say(ErrorDisplayText(e.Message()));
        return kExitFailed;
    }
}
