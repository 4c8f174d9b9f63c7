// Up-down controls bound to an edit field, and the status bar.
#pragma once

#include <string>

#include "Controls.h"

class QLabel;
class TEdit;

// Two small arrow buttons that step a position within [Min, Max] without wrapping around and
// write it into the associated edit field as decimal text. What the user types into the field
// is left as it is until an arrow is pressed: then a typed integer, brought into the range,
// becomes the position that the arrow steps from; other text leaves the position.
class TUpDown : public TControl {
public:
    TUpDown(TWinControl* parent, const char* name, int left, int top, int width, int height,
            TEdit* associate, int min, int max, int position);

    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    // One step up (+1) or down (-1) from the field's integer or the position, as a click on an
    // arrow does.
    void Step(int delta);

private:
    TEdit* associate_;
    int min_;
    int max_;
    int position_;
};

// A status bar with one panel that spans the whole bar, and a size grip.
class TStatusBar : public TControl {
public:
    TStatusBar(TWinControl* parent, const char* name, int left, int top, int width, int height,
               const std::string& text);
    void SetPanelText(const std::string& text);
    std::string PanelText() const;

private:
    QLabel* panel_;
};
