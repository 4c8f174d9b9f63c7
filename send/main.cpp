// quillon-send: one upload to the sign from the command line, without a window.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationTexts.h"
#include "CommandLine.h"
#include "FrameSequence.h"
#include "InputText.h"
#include "SerialPort.h"
#include "Startup.h"
#include "StopSignals.h"
#include "Terminal.h"
#include "Upload.h"
#include "UploadRules.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadCommandLine = 2;
// A stopped run exits with this base plus the value of Caught(), following the shell convention
// for signals: SIGINT, number 2, would give 130.
constexpr int kExitSignalBase = 128;
constexpr int kStandardError = 2;

// Messages go to standard error, as the progress line does, so standard output carries nothing but
// the help text.
void Say(const std::string& message) {
    sendtool::WriteLine(kStandardError, "quillon-send: " + OneLineText(message));
}

// Returns the exit status of a sent or stopped upload; errors leave as exceptions for main to
// report.
int Send(const sendtool::SendOptions& options) {
    // Created before the input is read, because the same object can end both the wait for input
    // and the upload.
    const sendtool::StopSignals stop;
    const std::optional<std::string> input = sendtool::ReadInput(
        options.file, stream::kMaxTextBytes, [&](int fd) { return stop.WaitReadable(fd); });
    // A stop may also come while the last read is returning the text's end.
    if (!input || stop.Caught() != 0) {
        return kExitSignalBase + stop.Caught();
    }
    std::vector<codepage::Replacement> replaced;
    const std::string text = sendtool::SignText(*input, options.utf8, &replaced);
    if (const std::optional<std::string> note = sendtool::ReplacementNote(replaced)) {
        Say(*note);
    }
    // Checks the size of SignText's result, the same bytes Prepare gets, not that of the raw
    // input. The warning does not prevent the upload.
    if (const std::optional<std::string> warning = sendtool::CutWarning(text.size())) {
        Say("warning: " + *warning);
    }

    // Must be declared before progress, which keeps a reference to it, and prepared before
    // SendUpload asks for its frame total.
    stream::FrameSequence frames;
    frames.Prepare(options.edition, text, options.speed);
    SerialPort port;
    port.SetPortNum(options.portNum);
    port.SetDevicePath(options.devicePath);
    // With standard error redirected to a file or pipe, the line stays hidden and no carriage
    // returns end up there.
    sendtool::ProgressLine progress(frames, kStandardError, sendtool::IsTerminal(kStandardError));
    if (sendtool::SendUpload(port, frames, stop, progress) == sendtool::UploadEnd::Stopped) {
        return kExitSignalBase + stop.Caught();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const sendtool::CommandLine line =
        sendtool::ParseCommandLine(sendtool::StartProgram(argc, argv));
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
    // SerialPortError derives from Exception, so a port that does not open or a device that fails
    // during the upload ends here with status 1.
    try {
        return Send(line.options);
    } catch (const Exception& e) {
        // The port's messages as the loader's error boxes show them.
        Say(ErrorDisplayText(e.Message()));
        return kExitFailed;
    }
}
