// Picture buttons: a 22x22 picture, no caption, the hint shown as a tool tip.
#pragma once

#include <string>

#include "Controls.h"
#include "Forms.h"

class QPushButton;
class TBitmap;

class TBitBtn : public TControl {
public:
    TBitBtn(TWinControl* parent, const char* name, int left, int top, int width, int height,
            const std::string& hint, const TBitmap& glyph);
    QPushButton* Handle() const;
    std::string Hint() const;
    TNotifyEvent OnClick;
};
