/*
 * Ties the editor to at most one preview window: Show creates it when none is open, the editor's
 * change event schedules its refresh, and its destroyed signal clears the pointer, so a later Show
 * builds a new one.
 */
#include "SignPreview.h"

#include <QMainWindow>

#include "SignPreviewWindow.h"

SignPreview::SignPreview(TForm* mainForm, TMemo* editor, const TEdit* speedEdit,
                         stream::Edition edition)
    : mainForm_(mainForm), editor_(editor), speedEdit_(speedEdit), edition_(edition) {
    editor_->OnChange = [this] {
        if (window_ != nullptr) {
            window_->ScheduleRefresh();
        }
    };
}

SignPreview::~SignPreview() {
    // The handler captures this object, so it must not outlive it.
    editor_->OnChange = nullptr;
    delete window_;
}

void SignPreview::Show() {
    if (window_ == nullptr) {
        window_ = new SignPreviewWindow(mainForm_->Handle(), editor_, speedEdit_, edition_);
        QObject::connect(window_, &QObject::destroyed, [this] { window_ = nullptr; });
        window_->PlaceBeside(mainForm_->Handle());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}
