// Picture buttons: a 22x22 picture, no caption, the hint shown as a tool tip.
#pragma once

#include <QIcon>
#include <QPushButton>
#include <string>

#include "Forms.h"

class TBitBtn : public QPushButton {
public:
    TBitBtn(QWidget* parent, const char* name, int left, int top, int width, int height,
            const std::string& hint, const QIcon& glyph);
    std::string Hint() const { return toolTip().toStdString(); }
    TNotifyEvent OnClick;
};
