// Where the main window puts its controls, and which it has, in each edition: one table per
// edition, and one of the places all editions share. Plain C++: no Qt.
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

// Edition S's labels that show each frame and the header values as they go out.
struct EchoLabels {
    Place frame;
    Place firstCount;
    Place secondCount;
    Place speedValue;
};

struct WindowLayout {
    stream::Edition edition;
    Bounds window;    // outer place and size
    int editorLimit;  // typing limit in bytes, a line break counting two
    int statusBarTop;
    ComSelector com;
    std::optional<SpeedSelector> speed;
    std::optional<EchoLabels> echo;
};

// What every edition has in the same place: the tool bar across the top of the client area,
// the editor under it, the status bar at the bottom (its top is the edition's).
struct SharedPlaces {
    int clientWidth;
    Bounds toolBar;
    // In the tool bar.
    Bounds openButton;
    Bounds saveButton;
    Bounds cutTextButton;
    Bounds loadButton;
    Place progressLabel;
    Bounds clockPanel;
    Place clockLabel;  // in clockPanel
    Bounds exitButton;
    Bounds aboutButton;
    // In the client area.
    Bounds editor;
    int statusBarHeight;
};

const WindowLayout& WindowLayoutFor(stream::Edition edition);
const SharedPlaces& SharedWindowPlaces();
// The client area's height under the menu bar: down to the bottom of the status bar.
int ClientHeight(const WindowLayout& layout);
