// The simulator's window: the running matrix and a status line under it.
#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "Font.h"
#include "FrameSplitter.h"
#include "Marquee.h"
#include "SignRenderer.h"
#include "UploadDecoder.h"

namespace signsim {

class MatrixView : public QWidget {
public:
    explicit MatrixView(QWidget* parent = nullptr);
    void Show(const Marquee* marquee, int offset);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Marquee* marquee_ = nullptr;
    int offset_ = 0;
    SignLook look_;
};

class SignWindow : public QWidget {
public:
    SignWindow(Font font, stream::Edition edition, const QString& source,
               QWidget* parent = nullptr);

    // A frame of the upload in progress has arrived.
    void ShowFrame(const FrameDone& frame);
    // An upload has ended: its text starts running from the right edge.
    void ShowUpload(int number, const DecodedUpload& upload);
    // The line has ended; the last text keeps running.
    void ShowEnded(const QString& why);

    QString StatusText() const { return status_->text(); }
    const Marquee& CurrentMarquee() const { return marquee_; }
    int Offset() const { return offset_; }
    int StepMs() const { return timer_.interval(); }

private:
    void Step();

    Font font_;
    stream::Edition edition_;
    Marquee marquee_;
    int offset_ = 0;
    QString summary_;
    MatrixView* view_;
    QLabel* status_;
    QTimer timer_;
};

// The status line's text for a finished upload.
QString UploadSummary(int number, const DecodedUpload& upload);

}  // namespace signsim
