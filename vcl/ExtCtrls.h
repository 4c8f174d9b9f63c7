// Panels and timers.
#pragma once

#include <QFrame>
#include <QObject>
#include <QTimer>

#include "Forms.h"

// A raised panel.
class TPanel : public QFrame {
public:
    TPanel(QWidget* parent, const char* name, int left, int top, int width, int height);
};

// A timer: Enabled and Interval as the programs know them. Changing the interval of a running
// timer starts its period anew; setting the same interval or state again changes nothing.
class TTimer : public QObject {
public:
    TTimer(QObject* owner, const char* name, bool enabled, int intervalMs);

    void SetInterval(int ms);
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    TNotifyEvent OnTimer;

private:
    void Update();

    QTimer timer_;
    bool enabled_;
    int interval_;
};
