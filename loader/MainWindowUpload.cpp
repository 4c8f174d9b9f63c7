// The upload: "Load text" fixes the text and its header and opens the port; each tick of the
// upload timer then sends one frame, and the tick of the last frame closes the port again.
#include "CodePage.h"
#include "MainWindow.h"
#include "SysUtils.h"
#include "UploadRules.h"

void MainWindow::startUpload() {
    // A SPEED text that is not an integer stops the upload before anything changes; only
    // edition S sends the value.
    const std::int32_t speed = edition_.speed ? StrToInt(speedEdit->Text()) : 0;
    // The port opens before the buttons go: a COM text that is not an integer or a port that
    // cannot be opened leaves the window idle, so that the user can mend the COM number and
    // press "Load text" again.
    port->SetPortNum(StrToInt(comEdit->Text()));
    port->Open();
    upload_.Prepare(edition_.edition, editor->Text(), speed);
    frameNo_ = 0;
    showUploadButtons(false);
    uploadTimer->SetInterval(static_cast<int>(stream::kFramePeriod.count()));
    uploadTimer->SetEnabled(true);
}

void MainWindow::uploadTick() {
    ++frameNo_;
    const std::string frame = upload_.FrameFor(frameNo_);
    if (edition_.echo) {
        frameLabel->SetCaption(codepage::ToUtf8(frame));
    }
    try {
        port->WriteText(frame);
    } catch (...) {
        // The device failed (or took nothing for a second): the sign cannot get the whole text,
        // so the upload ends here, before the error is shown.
        endUpload();
        throw;
    }
    progressLabel->SetCaption(upload_.ProgressText(frameNo_));
    if (edition_.echo) {
        firstCountLabel->SetCaption(IntToStr(upload_.FirstCount()));
        secondCountLabel->SetCaption(IntToStr(upload_.SecondCount()));
        speedValueLabel->SetCaption(IntToStr(upload_.Speed()));
    }
    if (frameNo_ == upload_.FrameTotal()) {
        endUpload();
        // A failure the port saw after the last write, as far as it knows it now.
        if (const std::optional<SerialPortError> failure = port->Failure()) {
            throw *failure;
        }
    }
}

void MainWindow::endUpload() {
    uploadTimer->SetEnabled(false);
    port->Close();
    progressLabel->SetCaption(" ");
    showUploadButtons(true);
}

void MainWindow::showUploadButtons(bool visible) {
    for (TBitBtn* button : {loadButton, saveButton, openButton, cutTextButton, exitButton}) {
        button->SetVisible(visible);
    }
}
