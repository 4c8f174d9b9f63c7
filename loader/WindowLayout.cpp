/*
 * Holds the window's measurements as compile-time tables: one set shared by the editions and one
 * layout for each. Callers get references to these constants, so nothing is allocated or copied.
 * An empty speed or echo means that the edition lacks those controls, and MainWindow tests them
 * before creating any.
 */
#include "WindowLayout.h"

namespace {

constexpr int kClientWidth = 351;

constexpr SharedPlaces kShared{
    .clientWidth = kClientWidth,
    .toolBar = {0, 0, kClientWidth, 41},
    .openButton = {8, 8, 25, 25},
    .saveButton = {32, 8, 25, 25},
    .cutTextButton = {56, 8, 25, 25},
    .loadButton = {80, 8, 25, 25},
    .progressLabel = {112, 13},
    .clockPanel = {240, 8, 57, 25},
    .clockLabel = {7, 6},
    .exitButton = {296, 8, 25, 25},
    .aboutButton = {320, 8, 25, 25},
    .editor = {8, 48, 337, 225},
    .statusBarHeight = 25,
};

constexpr Bounds kWindowSD{444, 231, 359, 388};
// 30 less in height than S and D, matching the status bar, which sits at 279 instead of 309.
constexpr Bounds kWindowC{444, 231, 359, 358};

// S and D: COM and SPEED side by side in one group box under the editor.
constexpr ComSelector kComSelectorSD{
    .box = {8, 280, 177, 33},
    .label = {10, 12},
    .upDown = {45, 288, 16, 21},
    .edit = {61, 288, 25, 21},
};

// Two origins are mixed: the label counts from the group box, so 86 lies at 8 + 86 = 94 in the
// window, while the up-down and edit count from the window itself.
constexpr SpeedSelector kSpeedSelectorSD{
    .label = {86, 12},
    .upDown = {133, 288, 16, 21},
    .edit = {149, 288, 25, 21},
};

// C: COM alone, in the tool bar.
constexpr ComSelector kComSelectorC{
    .box = {176, 3, 65, 30},
    .label = {5, 11},
    .upDown = {213, 9, 16, 21},
    .edit = {224, 9, 14, 21},
};

constexpr EchoLabels kEchoLabelsS{
    .frame = {229, 292},
    .firstCount = {256, 272},
    .secondCount = {256, 283},
    .speedValue = {256, 295},
};

constexpr WindowLayout kEditionS{
    .edition = stream::Edition::S,
    .window = kWindowSD,
    .editorLimit = 500,
    .statusBarTop = 309,
    .com = kComSelectorSD,
    .speed = kSpeedSelectorSD,
    .echo = kEchoLabelsS,
};

// Has the speed selector but no echo; the speed chosen here is not sent.
constexpr WindowLayout kEditionD{
    .edition = stream::Edition::D,
    .window = kWindowSD,
    .editorLimit = 508,
    .statusBarTop = 309,
    .com = kComSelectorSD,
    .speed = kSpeedSelectorSD,
    .echo = std::nullopt,
};

constexpr WindowLayout kEditionC{
    .edition = stream::Edition::C,
    .window = kWindowC,
    .editorLimit = 508,
    .statusBarTop = 279,
    .com = kComSelectorC,
    .speed = std::nullopt,
    .echo = std::nullopt,
};

}  // namespace

// The tables must be passed in the order S, D, C.
const WindowLayout& WindowLayoutFor(stream::Edition edition) {
    return stream::ByEdition(edition, kEditionS, kEditionD, kEditionC);
}

const SharedPlaces& SharedWindowPlaces() {
    return kShared;
}

// Gives 309 + 25 = 334 for S and D, 279 + 25 = 304 for C.
int ClientHeight(const WindowLayout& layout) {
    return layout.statusBarTop + kShared.statusBarHeight;
}
