// Pictures that a program draws itself: a bitmap and the canvas to draw on it. Coordinates are
// pixels from the top left corner and may fall between two pixels: edges are smoothed.
#pragma once

#include <initializer_list>
#include <memory>

class QPixmap;

struct TColor {
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

inline constexpr TColor clBlack{0x00, 0x00, 0x00};
inline constexpr TColor clWhite{0xFF, 0xFF, 0xFF};

enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

// What outlines a shape and draws a line.
struct TPen {
    TColor Color = clBlack;
    double Width = 1;
    TPenStyle Style = psSolid;
};

// What fills a shape.
struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPointF {
    double X;
    double Y;
};

class TBitmap;

class TCanvas {
public:
    TPen Pen;
    TBrush Brush;

    // Shapes outlined with the pen and filled with the brush, each given by the corners of the
    // rectangle around it.
    void Rectangle(double left, double top, double right, double bottom);
    // Corners rounded by an ellipse of the given width and height.
    void RoundRect(double left, double top, double right, double bottom, double cornerWidth,
                   double cornerHeight);
    void Ellipse(double left, double top, double right, double bottom);
    // The points joined in order, the last back to the first.
    void Polygon(std::initializer_list<TPointF> points);

    // A line with the pen from the pen's position to the point, which becomes the pen's
    // position.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);

    // Filled with the brush's colour, without an outline.
    void FillRect(double left, double top, double right, double bottom);

    // Another picture, its top left corner at the point.
    void Draw(double x, double y, const TBitmap& picture);

private:
    friend class TBitmap;
    explicit TCanvas(QPixmap* pixmap) : pixmap_(pixmap) {}

    QPixmap* pixmap_;
    TPointF penPos_{0, 0};
};

class TBitmap {
public:
    // A transparent picture of the size.
    TBitmap(int width, int height);
    ~TBitmap();
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    TCanvas& Canvas() { return canvas_; }

    // The picture as Qt holds it: for the layer itself and for tools that write it out.
    const QPixmap& Handle() const { return *pixmap_; }

private:
    std::unique_ptr<QPixmap> pixmap_;
    TCanvas canvas_;
};
