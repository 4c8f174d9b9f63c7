/*
 * Wraps two Qt widgets as controls. Arrow clicks and the Up and Down keys of the edit field all
 * end in TUpDown::Step, which reads the field, moves position_ and writes the result back. Nothing
 * watches the field between steps, so position_ can differ from the typed text until the next one.
 * The status bar keeps its text in its label alone.
 */
#include "ComCtrls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "QtText.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

// The arrow keys in the associated edit field step as its arrows do.
class ArrowKeys : public QObject {
public:
    ArrowKeys(QObject* parent, TUpDown* upDown) : QObject(parent), upDown_(upDown) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                upDown_->Step(key == Qt::Key_Up ? +1 : -1);
                // The key is consumed, so the edit field doesn't also move its cursor.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TUpDown* upDown_;
};

QToolButton* NewArrow(QWidget* upDown, Qt::ArrowType arrow, const QString& name) {
    auto* button = new QToolButton(upDown);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    // Held down, an arrow keeps stepping.
    button->setAutoRepeat(true);
    // A click leaves the keyboard focus where it was, for example in the edit field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TUpDown::TUpDown(TWinControl* parent, const char* name, int left, int top, int width, int height,
                 TEdit* associate, int min, int max, int position)
    : TControl(parent, name, left, top, width, height, new QWidget(parent->Client())),
      associate_(associate),
      min_(min),
      max_(max),
      position_(position) {
    QToolButton* up = NewArrow(Handle(), Qt::UpArrow, QStringLiteral("Up"));
    QToolButton* down = NewArrow(Handle(), Qt::DownArrow, QStringLiteral("Down"));
    const int half = height / 2;
    up->setGeometry(0, 0, width, half);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    down->setGeometry(0, half, width, height - half);
    QObject::connect(up, &QToolButton::clicked, Handle(), [this] { Step(+1); });
    QObject::connect(down, &QToolButton::clicked, Handle(), [this] { Step(-1); });
    // The edit field must already exist here. Its text is not set from position; that waits for
    // the first step.
    associate_->Handle()->installEventFilter(new ArrowKeys(Handle(), this));
}

void TUpDown::Step(int delta) {
    // What the user typed into the field counts, when it is an integer: the step starts from
    // it, brought into the range. Any other text leaves the position as it was.
    bool typedInteger = false;
    try {
        // When StrToInt throws, position_ is not assigned. With a range of 1 to 10, a typed 50
        // becomes 10: down then gives 9, while up stays at 10.
        position_ = std::clamp<int>(StrToInt(associate_->Text()), min_, max_);
        typedInteger = true;
    } catch (const EConvertError&) {
    }
    const int next = position_ + delta;
    const bool steps = next >= min_ && next <= max_;
    if (steps) {
        position_ = next;
    }
    // At a limit a typed integer is still written back, so 50 turns into 10; other text stays in
    // the field untouched.
    if (steps || typedInteger) {
        associate_->SetText(IntToStr(position_));
    }
}

TStatusBar::TStatusBar(TWinControl* parent, const char* name, int left, int top, int width,
                       int height, const std::string& text)
    : TControl(parent, name, left, top, width, height, new QStatusBar(parent->Client())),
      panel_(new QLabel(Handle())) {
    auto* bar = static_cast<QStatusBar*>(Handle());
    bar->setSizeGripEnabled(true);
    panel_->setObjectName(QStringLiteral("Panel0"));
    // Markup in the text is shown literally instead of being interpreted.
    panel_->setTextFormat(Qt::PlainText);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(panel_, 1);
    SetPanelText(text);
}

void TStatusBar::SetPanelText(const std::string& text) {
    panel_->setText(ToQt(text));
}

std::string TStatusBar::PanelText() const {
    return panel_->text().toStdString();
}
