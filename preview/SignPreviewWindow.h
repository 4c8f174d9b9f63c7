// The "Sign preview" window: the editor's text on the sign's 8 × 48 dots, drawn by signsim's
// renderer in signsim's font and running at the sign's pace, with a marker under each
// character that stands for another one, a marker where the text is cut after 509 characters,
// and a status line. It reads the editor when the editor says it changed, at most once per
// pass of the event loop, and only the first 509 characters of it.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "Edition.h"
#include "Font.h"
#include "Marquee.h"
#include "Memo.h"
#include "SignRenderer.h"
#include "StdCtrls.h"

// The dots and, under them, a strip for the markers.
class PreviewDots : public QWidget {
public:
    explicit PreviewDots(QWidget* parent);

    // What the dots show after `offset` steps: the characters of `marquee`, those marked in
    // `replaced` (one flag per character) with a marker under them, and, when `cut`, a marker
    // after its last character.
    void Show(const signsim::Marquee* marquee, int offset, const std::vector<bool>* replaced,
              bool cut);
    QSize sizeHint() const override;

    // The look of the preview's dots: signsim's, smaller, so that the window fits beside the
    // main window.
    static const signsim::SignLook& Look();
    // The height of the marker strip under the matrix, and its markers' colours.
    static constexpr int kStripHeight = 10;
    static QColor ReplacedMarker() { return {90, 170, 255}; }
    static QColor CutMarker() { return {235, 50, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const signsim::Marquee* marquee_ = nullptr;
    const std::vector<bool>* replaced_ = nullptr;
    int offset_ = 0;
    bool cut_ = false;
};

class SignPreviewWindow : public QWidget {
public:
    // A window of its own that `mainWindow` owns, laid out and filled, not yet shown.
    SignPreviewWindow(QWidget* mainWindow, const TMemo* editor, const TEdit* speedEdit,
                      stream::Edition edition);

    // Moves the window beside the main window, on whichever side its screen has room.
    void PlaceBeside(const QWidget* mainWindow);
    // Reads the editor again once the events waiting now are handled: one read for a burst of
    // changes.
    void ScheduleRefresh();

    // What it shows, for tests.
    const signsim::Marquee& CurrentMarquee() const { return marquee_; }
    int Offset() const { return offset_; }
    int StepMs() const { return step_.interval(); }
    QString StatusText() const { return status_->text(); }
    // The bytes on the dots and, per byte, whether it stands for another character.
    const std::string& ShownBytes() const { return shown_; }
    const std::vector<bool>& Replaced() const { return replaced_; }
    bool Cut() const { return cut_; }
    PreviewDots* Dots() const { return dots_; }
    // Puts the run at this step at once, for tests that look at a given place of it.
    void SetOffset(int offset);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Refresh();
    void Step();
    // The pace: edition S's speed as typed in its SPEED field, else the fixed one.
    std::chrono::milliseconds Pace() const;

    const TMemo* editor_;
    const TEdit* speedEdit_;
    stream::Edition edition_;
    signsim::Font font_;
    QString fontTrouble_;  // why the font could not be read; empty when it was
    signsim::Marquee marquee_;
    std::string shown_;
    std::vector<bool> replaced_;
    bool cut_ = false;
    int offset_ = 0;
    PreviewDots* dots_;
    QLabel* status_;
    QTimer step_;
    QTimer refresh_;
};
