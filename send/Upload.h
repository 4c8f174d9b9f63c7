// One upload from the command line: the frames of a prepared frame sequence handed to the port
// on an absolute 30 ms clock, and a progress line on a terminal.
#pragma once

#include <chrono>
#include <string>

#include "FrameSequence.h"
#include "SerialPort.h"
#include "StopSignals.h"

namespace sendtool {

// The progress line after frame k: a bar of the frames sent so far and the loader's progress
// text, e.g. "[##########..............................] Загружено 5 %".
std::string ProgressLineText(const stream::FrameSequence& frames, int k);

// Rewrites one line in place on a terminal; shows nothing otherwise.
class ProgressLine {
public:
    ProgressLine(const stream::FrameSequence& frames, int fd, bool shown);
    void Show(int k);
    // Ends the line, if one was shown, so that what follows starts on a line of its own.
    void End();

private:
    const stream::FrameSequence& frames_;
    int fd_;
    bool shown_;
    bool started_ = false;
    std::string last_;
};

enum class UploadEnd { Sent, Stopped };

// Opens the port and hands it frame k at start + k × stream::kFramePeriod, start being the moment
// the port is open, so the upload lasts FrameTotal periods however long each write takes. A stop
// signal ends the wait at once; the port is closed and Stopped returned. After the last frame
// the port is closed and its writer waited for. Throws the port's SerialPortError when it cannot
// be opened or the device failed, the port closed.
UploadEnd SendUpload(SerialPort& port, const stream::FrameSequence& frames, const StopSignals& stop,
                     ProgressLine& progress);

}  // namespace sendtool
