// Panels, images and timers.
#pragma once

#include <memory>

#include "Controls.h"
#include "Forms.h"

class QFrame;
class QLabel;
class QTimer;
class TBitmap;

// How one edge of a panel's frame looks.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a frame of two bevels, the outer one raised and no inner one unless set otherwise.
class TPanel : public TWinControl {
public:
    TPanel(TWinControl* parent, const char* name, int left, int top, int width, int height);
    QFrame* Handle() const;
    void SetBevelInner(TBevelCut bevel);
    void SetBevelOuter(TBevelCut bevel);

private:
    void DrawBevels();

    TBevelCut inner_ = bvNone;
    TBevelCut outer_ = bvRaised;
};

// A picture in the window.
class TImage : public TControl {
public:
    TImage(TWinControl* parent, const char* name, int left, int top, int width, int height);
    QLabel* Handle() const;
    void SetPicture(const TBitmap& picture);
    // Stretched, the picture fills the control; otherwise it keeps its own size.
    void SetStretch(bool stretch);
};

// A timer: Enabled and Interval as the programs know them. Changing the interval of a running
// timer starts its period anew; setting the same interval or state again changes nothing.
class TTimer : public TComponent {
public:
    TTimer(TComponent* owner, const char* name, bool enabled, int intervalMs);
    ~TTimer() override;

    void SetInterval(int ms);
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    TNotifyEvent OnTimer;

private:
    void Update();

    std::unique_ptr<QTimer> timer_;
    bool enabled_;
    int interval_;
};
