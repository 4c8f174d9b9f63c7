// The "Sign preview" window, as the main window sees it: opened from the View menu beside the
// main window, it shows the editor's current text as the sign will show it. It reads the
// editor (and edition S's SPEED field, for the pace) and changes nothing. Closing it keeps
// nothing: the next one starts afresh. No Qt in this header: the window behind it is Qt's.
#pragma once

#include "Edition.h"
#include "Forms.h"
#include "Memo.h"
#include "StdCtrls.h"

class SignPreviewWindow;

class SignPreview {
public:
    // `speedEdit` may be null; only edition S's speed sets the pace. Takes the editor's
    // OnChange for itself.
    SignPreview(TForm* mainForm, TMemo* editor, const TEdit* speedEdit, stream::Edition edition);
    ~SignPreview();
    SignPreview(const SignPreview&) = delete;
    SignPreview& operator=(const SignPreview&) = delete;

    // Opens the window beside the main form, or brings the open one to the front.
    void Show();

    // The open window, for tests; null while none is open.
    SignPreviewWindow* Window() const { return window_; }

private:
    TForm* mainForm_;
    TMemo* editor_;
    const TEdit* speedEdit_;
    stream::Edition edition_;
    SignPreviewWindow* window_ = nullptr;  // owned by Qt: it goes when it is closed
};
