// The matrix as the window paints it, and the window's status line.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "SignRenderer.h"
#include "SignWindow.h"

namespace signsim {
namespace {

// A glyph that looks different mirrored, flipped or shifted.
constexpr Font::Glyph kF = {0xFE, 0x80, 0xF8, 0x80, 0x80, 0x80, 0x81, 0x00};

// Only 'F' gets a glyph, which lets the FallbackAndBlank case send byte 1 as a character the font
// lacks. The highest bit of a row is its leftmost dot: 0xFE lights seven dots and leaves the
// eighth dark, 0x81 lights the two outer ones.
Font TestFont() {
    Font font;
    font.SetGlyph('F', kF);
    return font;
}

// One text at one offset, and the picture it must give. The first character starts at column 48 -
// offset: offset 48 puts it at column 0, offset 4 at column 44, with the right half of the glyph
// still outside.
struct RenderCase {
    const char* name;
    std::string text;
    int offset;
    std::vector<std::string> dots;  // 8 rows of 48 columns, '#' lit
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// Probes one pixel at the centre of each dot, so the shape and the edges of a dot do not matter.
// RenderMatrix and DotCentre must get the same look, or the probes would miss the dots.
TEST_P(RenderTest, LightsExactlyTheGlyphsDots) {
    const SignLook look;
    const Marquee marquee(TestFont(), GetParam().text);
    const QImage image = RenderMatrix(marquee, GetParam().offset, look);

    // Stops the test here, as the probes below mean nothing in a picture of another size. The
    // numbers fit a pitch of 16 pixels with 36 left over each way: 48 * 16 + 36 = 804 and 8 * 16 +
    // 36 = 164.
    ASSERT_EQ(image.size(), QSize(804, 164));
    for (int row = 0; row < kMatrixRows; ++row) {
        std::string shown;
        for (int column = 0; column < kMatrixColumns; ++column) {
            const QColor colour = image.pixelColor(DotCentre(row, column, look));
            // A colour that is neither lit nor unlit becomes '?', which no expected row contains,
            // so the row fails and the message shows the column.
            shown.push_back(colour == look.lit ? '#' : colour == look.unlit ? '.' : '?');
        }
        // A case must list a string for each matrix row, since this index is not checked.
        EXPECT_EQ(shown, GetParam().dots[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

// In FallbackAndBlank, offset 40 starts the text at column 48 - 40 = 8. The box lights columns 9
// to 14 of its cell, the blank takes 16 to 23, and F begins at 24.
INSTANTIATE_TEST_SUITE_P(
    Offsets, RenderTest,
    ::testing::Values(
        // After 48 steps the first character has run all the way to the left edge.
        RenderCase{"AtTheLeftEdge",
                   "F",
                   48,
                   {
                       "#######.........................................",
                       "#...............................................",
                       "#####...........................................",
                       "#...............................................",
                       "#...............................................",
                       "#...............................................",
                       "#......#........................................",
                       "................................................",
                   }},
        // Four steps in, its left half has entered at the right edge.
        RenderCase{"EnteringAtTheRight",
                   "F",
                   4,
                   {
                       "............................................####",
                       "............................................#...",
                       "............................................####",
                       "............................................#...",
                       "............................................#...",
                       "............................................#...",
                       "............................................#...",
                       "................................................",
                   }},
        // A character without a glyph shows the hollow box, the blank nothing.
        RenderCase{"FallbackAndBlank",
                   "\x01 F",
                   40,
                   {
                       "........................#######.................",
                       ".........######.........#.......................",
                       ".........#....#.........#####...................",
                       ".........#....#.........#.......................",
                       ".........#....#.........#.......................",
                       ".........#....#.........#.......................",
                       ".........######.........#......#................",
                       "................................................",
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

// Takes one window from waiting through receiving to two finished uploads. The order matters: the
// second upload has to replace the status and the pace that the first one set.
TEST(SignWindowTest, StatusLineAndPaceFollowEachUpload) {
    SignWindow window(TestFont(), stream::Edition::S, QStringLiteral("/dev/pts/7"));
    window.show();
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Waiting for an upload of edition S on /dev/pts/7"));

    // FrameDone carries no total; 512 is the frame count of edition S, which the window was built
    // with.
    window.ShowFrame(FrameDone{37, "A", Micros{0}});
    EXPECT_EQ(window.StatusText(), QStringLiteral("Receiving: frame 37 of 512"));

    window.ShowUpload(1, DecodedUpload{stream::Edition::S, 2, 3, "FF", 512, {}});
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Upload 1  ·  length 2  ·  speed 3  ·  512 frames  ·  no anomalies"));
    EXPECT_EQ(window.StepMs(), 70);
    EXPECT_EQ(window.Offset(), 0);
    // Two characters of 8 columns each and the 48 columns of the matrix: 16 + 48 = 64 steps for a
    // full pass.
    EXPECT_EQ(window.CurrentMarquee().Cycle(), 64);

    // Speed -2 is shown as received, with the speed it really runs at behind it. The anomalies go
    // on a second line, joined by semicolons.
    window.ShowUpload(
        2, DecodedUpload{stream::Edition::S,
                         2,
                         -2,
                         "FF",
                         510,
                         {"frame 5 holds 2 bytes: frames merged", "too few frames: 510 of 512"}});
    EXPECT_EQ(window.StatusText(),
              QStringLiteral("Upload 2  ·  length 2  ·  speed -2 (runs as 1)  ·  510 frames\n"
                             "Anomalies: frame 5 holds 2 bytes: frames merged; "
                             "too few frames: 510 of 512"));
    EXPECT_EQ(window.StepMs(), 120);
}

}  // namespace
}  // namespace signsim
