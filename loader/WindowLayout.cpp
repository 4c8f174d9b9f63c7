#include "WindowLayout.h"

namespace {

constexpr Bounds kWindowSD{444, 231, 359, 388};
constexpr Bounds kWindowC{444, 231, 359, 358};

// S and D: COM and SPEED side by side in one group box under the editor.
constexpr ComSelector kComSelectorSD{
    .groupBox1 = {8, 280, 177, 33},
    .label1 = {10, 12},
    .upDown1 = {45, 288, 16, 21},
    .edit1 = {61, 288, 25, 21},
};

constexpr SpeedSelector kSpeedSelectorSD{
    .label2 = {86, 12},
    .upDown2 = {133, 288, 16, 21},
    .edit2 = {149, 288, 25, 21},
};

// C: COM alone, in the tool bar.
constexpr ComSelector kComSelectorC{
    .groupBox1 = {176, 3, 65, 30},
    .label1 = {5, 11},
    .upDown1 = {213, 9, 16, 21},
    .edit1 = {224, 9, 14, 21},
};

constexpr WindowLayout kEditionS{
    .edition = Edition::S,
    .window = kWindowSD,
    .memoLimit = 500,
    .statusBarTop = 309,
    .com = kComSelectorSD,
    .speed = kSpeedSelectorSD,
    .echoesFrames = true,
};

constexpr WindowLayout kEditionD{
    .edition = Edition::D,
    .window = kWindowSD,
    .memoLimit = 508,
    .statusBarTop = 309,
    .com = kComSelectorSD,
    .speed = kSpeedSelectorSD,
    .echoesFrames = false,
};

constexpr WindowLayout kEditionC{
    .edition = Edition::C,
    .window = kWindowC,
    .memoLimit = 508,
    .statusBarTop = 279,
    .com = kComSelectorC,
    .speed = std::nullopt,
    .echoesFrames = false,
};

}  // namespace

const WindowLayout& WindowLayoutFor(Edition edition) {
    return ByEdition(edition, kEditionS, kEditionD, kEditionC);
}
