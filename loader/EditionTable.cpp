/*
 * Holds one constant table per edition and hands out a reference to the right one. The tables live
 * as long as the program, so a caller may keep a pointer to its table, as the frame sequence does.
 */
#include "EditionTable.h"

namespace {

constexpr Bounds kWindowSD{444, 231, 359, 388};
constexpr Bounds kWindowC{444, 231, 359, 358};

// The label's place counts from the group box and the other two from the window: with the box at
// 8, 280 the label lands at 94, 292.
constexpr EditionTable::SpeedSelector kSpeedSelector{
    .label2 = {86, 12},
    .upDown2 = {133, 288, 16, 21},
    .edit2 = {149, 288, 25, 21},
};

constexpr EditionTable kEditionS{
    .edition = Edition::S,
    .letter = 'S',
    .header = HeaderLayout::SplitCount,
    .progressPrefix = "Загружено ",
    .window = kWindowSD,
    .memoLimit = 500,
    .statusBarTop = 309,
    .groupBox1 = {8, 280, 177, 33},
    .label1 = {10, 12},
    .upDown1 = {45, 288, 16, 21},
    .edit1 = {61, 288, 25, 21},
    .speed = kSpeedSelector,
    .echoesFrames = true,
};

constexpr EditionTable kEditionD{
    .edition = Edition::D,
    .letter = 'D',
    .header = HeaderLayout::Digits,
    .progressPrefix = "Загружено ",
    .window = kWindowSD,
    .memoLimit = 508,
    .statusBarTop = 309,
    .groupBox1 = {8, 280, 177, 33},
    .label1 = {10, 12},
    .upDown1 = {45, 288, 16, 21},
    .edit1 = {61, 288, 25, 21},
    .speed = kSpeedSelector,
    .echoesFrames = false,
};

// With no speed selector and the COM group at the top, the window and the status bar's top are
// both 30 pixels less than in the other editions.
constexpr EditionTable kEditionC{
    .edition = Edition::C,
    .letter = 'C',
    .header = HeaderLayout::Digits,
    .progressPrefix = "Load ",
    .window = kWindowC,
    .memoLimit = 508,
    .statusBarTop = 279,
    .groupBox1 = {176, 3, 65, 30},
    .label1 = {5, 11},
    .upDown1 = {213, 9, 16, 21},
    .edit1 = {224, 9, 14, 21},
    .speed = std::nullopt,
    .echoesFrames = false,
};

}  // namespace

const EditionTable& EditionTableFor(Edition edition) {
    switch (edition) {
        case Edition::S:
            return kEditionS;
        case Edition::D:
            return kEditionD;
        case Edition::C:
            break;
    }
    return kEditionC;
}
