/*
 * Maps panels, images and timers onto Qt objects. Panel and timer setters store the new value,
 * then one private method derives the whole Qt state from the stored fields, so the setters may be
 * called in any order.
 */
#include "ExtCtrls.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "Graphics.h"

namespace {

// Callers pass a real bevel; bvNone would come out as raised.
QFrame::Shadow ShadowOf(TBevelCut bevel) {
    return bevel == bvLowered ? QFrame::Sunken : QFrame::Raised;
}

}  // namespace

TPanel::TPanel(TWinControl* parent, const char* name, int left, int top, int width, int height)
    : TWinControl(parent, name, left, top, width, height, new QFrame(parent->Client())) {
    DrawBevels();
}

// Hides the base class's Handle to give the exact type; the cast holds because the constructor
// made a QFrame.
QFrame* TPanel::Handle() const {
    return static_cast<QFrame*>(TWinControl::Handle());
}

void TPanel::SetBevelInner(TBevelCut bevel) {
    inner_ = bevel;
    DrawBevels();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    outer_ = bevel;
    DrawBevels();
}

void TPanel::DrawBevels() {
    QFrame* frame = Handle();
    // Reset on each call, because two like bevels set the width to 2. A new panel has one raised
    // bevel; a raised inner one added to it doubles the width.
    frame->setLineWidth(1);
    frame->setMidLineWidth(0);
    if (outer_ == bvNone && inner_ == bvNone) {
        frame->setFrameStyle(QFrame::NoFrame);
    } else if (outer_ == bvNone || inner_ == bvNone) {
        // One bevel.
        frame->setFrameStyle(QFrame::Panel | ShadowOf(outer_ != bvNone ? outer_ : inner_));
    } else if (outer_ == inner_) {
        // Two alike: one bevel twice as deep.
        frame->setFrameStyle(QFrame::Panel | ShadowOf(outer_));
        frame->setLineWidth(2);
    } else {
        // A lowered outer and a raised inner bevel make an etched line, the other way round a
        // bump.
        frame->setFrameStyle(QFrame::Box | ShadowOf(outer_));
    }
}

TImage::TImage(TWinControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, name, left, top, width, height, new QLabel(parent->Client())) {}

QLabel* TImage::Handle() const {
    return static_cast<QLabel*>(TControl::Handle());
}

void TImage::SetPicture(const TBitmap& picture) {
    Handle()->setPixmap(picture.Handle());
}

void TImage::SetStretch(bool stretch) {
    Handle()->setScaledContents(stretch);
}

TTimer::TTimer(TComponent* owner, const char* name, bool enabled, int intervalMs)
    : TComponent(owner),
      timer_(std::make_unique<QTimer>()),
      enabled_(enabled),
      interval_(intervalMs) {
    SetName(name);
    // The upload paces the sign by this timer: coarse timers may fire up to 5 % early or late.
    timer_->setTimerType(Qt::PreciseTimer);
    // OnTimer is read at each tick, so a handler assigned or replaced later is used; while it is
    // empty, a tick does nothing.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Dispatch(OnTimer); });
    Update();
}

// Defined here, where QTimer is a complete type, as unique_ptr needs to delete it.
TTimer::~TTimer() = default;

void TTimer::SetInterval(int ms) {
    if (ms == interval_) {
        return;
    }
    interval_ = ms;
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    Update();
}

void TTimer::Update() {
    timer_->stop();
    // An interval of 0 or less keeps the timer stopped, where Qt would fire a 0 ms timer
    // continually. Enabled stays true, so a later positive interval starts it.
    if (enabled_ && interval_ > 0) {
        timer_->start(interval_);
    }
}
