#include "ExtCtrls.h"

#include "Controls.h"

TPanel::TPanel(QWidget* parent, const char* name, int left, int top, int width, int height)
    : QFrame(parent) {
    PlaceControl(this, name, left, top, width, height);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

TTimer::TTimer(QObject* owner, const char* name, bool enabled, int intervalMs)
    : QObject(owner), enabled_(enabled), interval_(intervalMs) {
    setObjectName(QString::fromLatin1(name));
    // The upload paces the sign by this timer: coarse timers may fire up to 5 % early or late.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Dispatch(OnTimer); });
    Update();
}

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
    timer_.stop();
    if (enabled_ && interval_ > 0) {
        timer_.start(interval_);
    }
}
