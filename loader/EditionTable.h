// What sets the three editions apart, as data: one table per edition, read by the frame
// sequence and by the main window. Plain C++: no Qt.
#pragma once

#include <optional>

enum class Edition { S, D, C };

enum class HeaderLayout {
    SplitCount,  // length up to 255, rest of the length, speed: 3 frames
    Digits,      // "0", hundreds, tens, units of the length: 4 frames
};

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

struct EditionTable {
    Edition edition;
    char letter;  // 'S', 'D' or 'C'

    // The frame stream.
    HeaderLayout header;
    const char* progressPrefix;  // UTF-8

    // The main window.
    Bounds window;  // outer place and size
    int memoLimit;  // typing limit in bytes, a line break counting two
    int statusBarTop;
    Bounds groupBox1;  // the COM (and SPEED) selector's frame
    Place label1;      // "COM", inside GroupBox1
    Bounds upDown1;
    Bounds edit1;
    struct SpeedSelector {
        Place label2;  // "SPEED", inside GroupBox1
        Bounds upDown2;
        Bounds edit2;
    };
    std::optional<SpeedSelector> speed;
    bool echoesFrames;  // Label3 and Label6 to Label8 show each frame and the header values
};

const EditionTable& EditionTableFor(Edition edition);
