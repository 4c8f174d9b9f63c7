#include "ComCtrls.h"

#include <QKeyEvent>
#include <algorithm>

#include "Controls.h"
#include "StdCtrls.h"
#include "SysUtils.h"

TUpDown::TUpDown(QWidget* parent, const char* name, int left, int top, int width, int height,
                 TEdit* associate, int min, int max, int position)
    : QWidget(parent),
      associate_(associate),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      min_(min),
      max_(max),
      position_(position) {
    PlaceControl(this, name, left, top, width, height);
    const int half = height / 2;
    up_->setGeometry(0, 0, width, half);
    down_->setGeometry(0, half, width, height - half);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    // Held down, an arrow keeps stepping.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    // The arrow keys in the edit field step as well.
    associate_->installEventFilter(this);
}

void TUpDown::Step(int delta) {
    // What the user typed into the field counts, when it is an integer: the step starts from
    // it, brought into the range. Any other text leaves the position as it was.
    bool typedInteger = false;
    try {
        position_ = std::clamp<int>(StrToInt(associate_->Text()), min_, max_);
        typedInteger = true;
    } catch (const EConvertError&) {
    }
    const int next = position_ + delta;
    const bool steps = next >= min_ && next <= max_;
    if (steps) {
        position_ = next;
    }
    if (steps || typedInteger) {
        associate_->SetText(IntToStr(position_));
    }
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TStatusBar::TStatusBar(QWidget* parent, const char* name, int left, int top, int width, int height,
                       const std::string& text)
    : QStatusBar(parent), panel_(new QLabel(this)) {
    PlaceControl(this, name, left, top, width, height);
    setSizeGripEnabled(true);
    panel_->setObjectName(QStringLiteral("Panel0"));
    panel_->setTextFormat(Qt::PlainText);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(panel_, 1);
    SetPanelText(text);
}

void TStatusBar::SetPanelText(const std::string& text) {
    panel_->setText(QString::fromStdString(text));
}
