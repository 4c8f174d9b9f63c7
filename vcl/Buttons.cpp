/*
 * Wraps a push button that shows a picture; the hint lives in the widget's tool tip and is read
 * back from there.
 */
#include "Buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "Graphics.h"
#include "QtText.h"

namespace {
constexpr QSize kGlyphSize{22, 22};
}

TBitBtn::TBitBtn(TWinControl* parent, const char* name, int left, int top, int width, int height,
                 const std::string& hint, const TBitmap& glyph)
    : TControl(parent, name, left, top, width, height, new QPushButton(parent->Client())) {
    QPushButton* button = Handle();
    const QString text = ToQt(hint);
    button->setToolTip(text);
    // Without a caption, screen readers announce the hint.
    button->setAccessibleName(text);
    button->setIcon(QIcon(glyph.Handle()));
    button->setIconSize(kGlyphSize);
    // OnClick is read at each click, so it may be set after construction. With the button as
    // context, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [this] { Dispatch(OnClick); });
}

QPushButton* TBitBtn::Handle() const {
    return static_cast<QPushButton*>(TControl::Handle());
}

std::string TBitBtn::Hint() const {
    return Handle()->toolTip().toStdString();
}
