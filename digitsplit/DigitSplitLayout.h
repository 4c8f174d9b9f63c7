// Where the digit-split window puts its controls; the hidden window beside it takes the same
// place and size. Plain C++: no Qt.
#pragma once

struct DigitSplitLayout {
    struct Bounds {
        int left;
        int top;
        int width;
        int height;
    };
    struct Place {
        int left;
        int top;
    };

    Bounds window;  // the client area's place and size
    Bounds numberEdit;
    Bounds splitButton;
    Place hundredsLabel;
    Place tensLabel;
    Place unitsLabel;
};

inline constexpr DigitSplitLayout kDigitSplitLayout{
    // The window was drawn 696x480 outside; the client area is that less a plausible frame
    // (4 px each side, a 26 px title bar), since the window manager draws its own frame.
    .window = {192, 114, 688, 446},   .numberEdit = {72, 152, 65, 21},
    .splitButton = {72, 200, 73, 25}, .hundredsLabel = {224, 152},
    .tensLabel = {224, 192},          .unitsLabel = {224, 240},
};
