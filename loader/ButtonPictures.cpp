/*
 * Paints the program's pictures with canvas calls. Draw makes a square bitmap, lets a paint
 * function work on its canvas and returns the result, while small helpers set the pen and brush.
 * Those settings stay in force until changed and later shapes cover earlier ones, so the order of
 * calls within a picture matters. Sign makes its own bitmap because it need not be square, and
 * Window places one inside a square.
 */
#include "ButtonPictures.h"

#include <algorithm>
#include <functional>

namespace pictures {

namespace {

constexpr int kSize = 22;

TBitmap Draw(const std::function<void(TCanvas&)>& paint, int size = kSize) {
    TBitmap picture(size, size);
    paint(picture.Canvas());
    return picture;
}

constexpr TColor kOutline{0x30, 0x30, 0x30};

void Outline(TCanvas& c, double width) {
    c.Pen.Style = psSolid;
    c.Pen.Color = kOutline;
    c.Pen.Width = width;
}

void Fill(TCanvas& c, TColor color) {
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
}

void Circle(TCanvas& c, double x, double y, double radius) {
    c.Ellipse(x - radius, y - radius, x + radius, y + radius);
}

}  // namespace

TBitmap Open() {
    return Draw([](TCanvas& c) {
        Outline(c, 1);
        Fill(c, {0xE8, 0xB8, 0x40});
        c.Polygon({{2, 5}, {8, 5}, {10, 7}, {18, 7}, {18, 18}, {2, 18}});
        Fill(c, {0xF8, 0xD8, 0x70});
        c.Polygon({{2, 18}, {5, 10}, {21, 10}, {18, 18}});
    });
}

TBitmap Save() {
    return Draw([](TCanvas& c) {
        Outline(c, 1);
        Fill(c, {0x30, 0x60, 0xB0});
        c.RoundRect(2.5, 2.5, 19.5, 19.5, 3, 3);
        Fill(c, clWhite);
        c.Rectangle(5.5, 2.5, 16.5, 9.5);
        Fill(c, {0xC0, 0xC0, 0xC0});
        c.Rectangle(6.5, 12.5, 15.5, 19.5);
        Fill(c, kOutline);
        c.FillRect(12, 3.5, 14.5, 8.5);
    });
}

TBitmap CutText() {
    return Draw([](TCanvas& c) {
        Outline(c, 1.6);
        c.MoveTo(6, 2);
        c.LineTo(14, 14);
        c.MoveTo(16, 2);
        c.LineTo(8, 14);
        c.Pen.Color = {0xC0, 0x20, 0x20};
        c.Pen.Width = 1.8;
        // The blades end just inside the handles, so a solid brush would paint over their tips; a
        // clear one leaves open rings.
        c.Brush.Style = bsClear;
        Circle(c, 6.5, 16.5, 3.2);
        Circle(c, 15.5, 16.5, 3.2);
    });
}

TBitmap LoadText() {
    return Draw([](TCanvas& c) {
        Outline(c, 1);
        Fill(c, {0x20, 0x20, 0x20});
        c.Rectangle(1.5, 13.5, 20.5, 20.5);
        // The pen stays off for the arrow too. On dots of radius 1 an outline would hide much of
        // the colour.
        c.Pen.Style = psClear;
        Fill(c, {0xFF, 0x50, 0x20});
        for (int x = 0; x < 6; ++x) {
            Circle(c, 4 + 3 * x, 17, 1);
        }
        Fill(c, {0x20, 0xA0, 0x30});
        c.Polygon({{8, 1}, {14, 1}, {14, 6}, {18, 6}, {11, 12}, {4, 6}, {8, 6}});
    });
}

TBitmap Exit() {
    return Draw([](TCanvas& c) {
        Outline(c, 1);
        Fill(c, {0xA0, 0x70, 0x40});
        c.Rectangle(2.5, 2.5, 12.5, 19.5);
        Fill(c, {0xC0, 0x20, 0x20});
        c.Pen.Style = psClear;
        c.Polygon({{10, 9}, {15, 9}, {15, 6}, {21, 11}, {15, 16}, {15, 13}, {10, 13}});
    });
}

TBitmap About() {
    return Draw([](TCanvas& c) {
        Outline(c, 1);
        Fill(c, {0x30, 0x70, 0xD0});
        c.Ellipse(1.5, 1.5, 20.5, 20.5);
        c.Pen.Style = psClear;
        Fill(c, clWhite);
        Circle(c, 11, 6.5, 1.7);
        c.Rectangle(9.5, 9, 12.5, 17.5);
    });
}

TBitmap Sign(int width, int height) {
    TBitmap picture(width, height);
    TCanvas& c = picture.Canvas();
    Fill(c, {0x18, 0x18, 0x18});
    c.FillRect(0, 0, width, height);
    c.Pen.Style = psClear;
    // An "L" lit on a grid of 8 x 5 dots.
    constexpr int kColumns = 8;
    constexpr int kRows = 5;
    // The smaller pitch keeps the cells square, and left and top centre the grid in what remains.
    // For 65x57 the pitch is min(8.125, 11.4) = 8.125, left is 0 and top about 8.2. Without the
    // casts, 65 / 8 would be cut to 8.
    const double pitch = std::min(double(width) / kColumns, double(height) / kRows);
    const double left = (width - pitch * kColumns) / 2;
    const double top = (height - pitch * kRows) / 2;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Lit are all of column 1, columns 0 to 4 of the bottom row, and rows 1 to 3 of column
            // 6.
            const bool lit =
                column == 1 || (row == 4 && column < 5) || (column == 6 && row > 0 && row < 4);
            Fill(c, lit ? TColor{0xFF, 0x60, 0x20} : TColor{0x40, 0x20, 0x18});
            Circle(c, left + pitch * (column + 0.5), top + pitch * (row + 0.5), pitch * 0.38);
        }
    }
    return picture;
}

TBitmap Window() {
    // 32x20 holds exactly 8 by 5 cells of 4 pixels, and the offset of 6 centres it in the 32-pixel
    // square.
    return Draw([](TCanvas& c) { c.Draw(0, 6, Sign(32, 20)); }, 32);
}

}  // namespace pictures
