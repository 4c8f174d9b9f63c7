// Where the main window puts its controls, and which it has, in each edition: one table per
// edition. Plain C++: no Qt.
#pragma once

#include <optional>

#include "Edition.h"

struct Place {
    int left;
    int top;
};

struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

struct ComSelector {
    Bounds groupBox1;  // the COM (and SPEED) selector's frame
    Place label1;      // "COM", inside GroupBox1
    Bounds upDown1;
    Bounds edit1;
};

struct SpeedSelector {
    Place label2;  // "SPEED", inside GroupBox1
    Bounds upDown2;
    Bounds edit2;
};

struct WindowLayout {
    Edition edition;
    Bounds window;  // outer place and size
    int memoLimit;  // typing limit in bytes, a line break counting two
    int statusBarTop;
    ComSelector com;
    std::optional<SpeedSelector> speed;
    bool echoesFrames;  // Label3 and Label6 to Label8 show each frame and the header values
};

const WindowLayout& WindowLayoutFor(Edition edition);
