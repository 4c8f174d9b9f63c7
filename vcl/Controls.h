// What every control shares: a name, a place in its parent, and its own visibility flag.
#pragma once

#include <QWidget>

// Gives a Qt widget the control's name (tests and accessibility tools find it by that name)
// and its place in the parent.
void PlaceControl(QWidget* control, const char* name, int left, int top, int width, int height);

// The control's own Visible flag: true unless the program hid it, whether or not its window
// is on the screen at the moment.
inline bool IsControlVisible(const QWidget* control) {
    return !control->isHidden();
}
