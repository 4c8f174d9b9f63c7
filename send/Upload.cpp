#include "Upload.h"

#include <optional>

#include "Terminal.h"
#include "UploadRules.h"

namespace sendtool {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

std::string ProgressLineText(const stream::FrameSequence& frames, int k) {
    const int filled = k * kBarWidth / frames.FrameTotal();
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
           frames.ProgressText(k);
}

ProgressLine::ProgressLine(const stream::FrameSequence& frames, int fd, bool shown)
    : frames_(frames), fd_(fd), shown_(shown) {}

void ProgressLine::Show(int k) {
    if (!shown_) {
        return;
    }
    std::string line = ProgressLineText(frames_, k);
    if (line == last_) {
        return;
    }
    // The line only grows, so writing it over the last one leaves nothing of that behind.
    // Progress is a courtesy: a terminal that does not take it at once (paused, or busy) gets
    // the line again at the next frame and never holds up a frame; one that failed (nobody is
    // listening any more) gets nothing more.
    switch (WriteNow(fd_, "\r" + line)) {
        case Written::All:
            last_ = std::move(line);
            break;
        case Written::Busy:
            break;
        case Written::Failed:
            shown_ = false;
            break;
    }
    started_ = true;
}

// The upload is over, so the line's end may wait for the terminal: dropped, it would leave the
// next prompt on the progress line.
void ProgressLine::End() {
    if (started_) {
        WriteLine(fd_, "");
        started_ = false;
    }
}

UploadEnd SendUpload(SerialPort& port, const stream::FrameSequence& frames, const StopSignals& stop,
                     ProgressLine& progress) {
    port.Open();
    const auto start = std::chrono::steady_clock::now();
    try {
        for (int k = 1; k <= frames.FrameTotal(); ++k) {
            if (!stop.SleepUntil(start + k * stream::kFramePeriod)) {
                progress.End();
                port.Close();
                return UploadEnd::Stopped;
            }
            port.WriteText(frames.FrameFor(k));
            progress.Show(k);
        }
    } catch (...) {
        progress.End();
        port.Close();
        throw;
    }
    progress.End();
    port.Close();
    port.WaitClosed();
    // The last frames may have met a device that failed after their write was handed over.
    if (const std::optional<SerialPortError> failure = port.Failure()) {
        throw *failure;
    }
    return UploadEnd::Sent;
}

}  // namespace sendtool
