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
    Bounds box;   // the COM (and SPEED) selector's frame
    Place label;  // "COM", inside selectorBox
    Bounds upDown;
    Bounds edit;
};

struct SpeedSelector {
    Place label;  // "SPEED", inside selectorBox
    Bounds upDown;
    Bounds edit;
};

struct WindowLayout {
    stream::Edition edition;
    Bounds window;    // outer place and size
    int editorLimit;  // typing limit in bytes, a line break counting two
    int statusBarTop;
    ComSelector com;
    std::optional<SpeedSelector> speed;
    bool echoesFrames;  // frameLabel and firstCountLabel to speedValueLabel show each frame and the
                        // header values
};

const WindowLayout& WindowLayoutFor(stream::Edition edition);
