#include "Buttons.h"

#include "Controls.h"

namespace {
constexpr QSize kGlyphSize{22, 22};
}

TBitBtn::TBitBtn(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const std::string& hint, const QIcon& glyph)
    : QPushButton(parent) {
    PlaceControl(this, name, left, top, width, height);
    const QString text = QString::fromStdString(hint);
    setToolTip(text);
    // Without a caption, screen readers announce the hint.
    setAccessibleName(text);
    setIcon(glyph);
    setIconSize(kGlyphSize);
    connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}
