// The matrix as signsim's window and the loader's preview paint it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "SignRenderer.h"

namespace signsim {
namespace {

// A glyph that looks different mirrored, flipped or shifted.
constexpr Font::Glyph kF = {0xFE, 0x80, 0xF8, 0x80, 0x80, 0x80, 0x81, 0x00};

// Only 'F' is given a glyph, so in the rows below every other character depends on what the font
// does by default: 0x01 must come out as the fallback box and the space as blank cells.
Font TestFont() {
    Font font;
    font.SetGlyph('F', kF);
    return font;
}

// One picture of the matrix: `text` after `offset` steps to the left. Text column c is expected at
// matrix column 48 - offset + c, and anything outside 0 to 47 is not seen.
struct RenderCase {
    const char* name;
    std::string text;
    int offset;
    std::vector<std::string> dots;  // 8 rows of 48 columns, '#' lit
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// Reads the picture back into text by sampling one pixel at the centre of each dot, so it checks
// which dots are lit and not their shape or the gaps between them.
TEST_P(RenderTest, LightsExactlyTheGlyphsDots) {
    const SignLook look;
    const Marquee marquee(TestFont(), GetParam().text);
    const QImage image = RenderMatrix(marquee, GetParam().offset, look);

    // Asserted before the loop because the pixel reads below need a picture that has every dot
    // centre inside it. QSize takes the width first, while DotCentre takes the row first.
    ASSERT_EQ(image.size(), QSize(804, 164));
    for (int row = 0; row < kMatrixRows; ++row) {
        std::string shown;
        for (int column = 0; column < kMatrixColumns; ++column) {
            const QColor colour = image.pixelColor(DotCentre(row, column, look));
            // A pixel that is neither colour becomes '?', which no expected row contains, so a
            // misplaced or blended dot fails instead of passing for unlit.
            shown.push_back(colour == look.lit ? '#' : colour == look.unlit ? '.' : '?');
        }
        // Whole rows are compared, and with EXPECT, so one run prints each wrong row as a picture.
        EXPECT_EQ(shown, GetParam().dots[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

// At offset 40 the 8-column cells start at columns 8, 16 and 24: the box, the blank, then the F.
// The space in "\x01 F" also ends the hex escape; without it the compiler would read F as another
// hex digit. The lone dot at the right of the F's seventh row (0x81) shows that the eighth column
// of a glyph is drawn too.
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

}  // namespace
}  // namespace signsim
