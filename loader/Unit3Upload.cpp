// The upload: "Load text" fixes the text and its header and opens the port; each tick of Timer2
// then sends one frame, and the tick of the last frame closes the port again.
#include "CodePage.h"
#include "SysUtils.h"
#include "Unit3.h"

namespace {
constexpr int kUploadTickMs = 30;
}

void TForm1::BitBtn2Click() {
    // A SPEED text that is not an integer stops the upload before anything changes; only
    // edition S sends the value.
    const std::int32_t speed = edition_.speed ? StrToInt(Edit2->Text()) : 0;
    // The port opens before the buttons go: a COM text that is not an integer or a port that
    // cannot be opened leaves the window idle, so that the user can mend the COM number and
    // press "Load text" again.
    VaComm1->SetPortNum(StrToInt(Edit1->Text()));
    VaComm1->Open();
    upload_.Prepare(edition_.edition, Memo1->Text(), speed);
    FrameNo = 0;
    ShowUploadButtons(false);
    Timer2->SetInterval(kUploadTickMs);
    Timer2->SetEnabled(true);
}

void TForm1::Timer2Timer() {
    ++FrameNo;
    const std::string frame = upload_.FrameFor(FrameNo);
    if (edition_.echoesFrames) {
        Label3->SetCaption(codepage::ToUtf8(frame));
    }
    try {
        VaComm1->WriteText(frame);
    } catch (...) {
        // The device failed (or took nothing for a second): the sign cannot get the whole text,
        // so the upload ends here, before the error is shown.
        EndUpload();
        throw;
    }
    Label5->SetCaption(upload_.ProgressText(FrameNo));
    if (edition_.echoesFrames) {
        Label6->SetCaption(IntToStr(upload_.FirstCount()));
        Label7->SetCaption(IntToStr(upload_.SecondCount()));
        Label8->SetCaption(IntToStr(upload_.Speed()));
    }
    if (FrameNo == upload_.FrameTotal()) {
        EndUpload();
        // A failure the port saw after the last write, as far as it knows it now.
        if (const std::optional<EVaCommError> failure = VaComm1->Failure()) {
            throw *failure;
        }
    }
}

void TForm1::EndUpload() {
    Timer2->SetEnabled(false);
    VaComm1->Close();
    Label5->SetCaption(" ");
    ShowUploadButtons(true);
}

void TForm1::ShowUploadButtons(bool visible) {
    for (TBitBtn* button : {BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6}) {
        button->SetVisible(visible);
    }
}
