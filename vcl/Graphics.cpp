/*
 * Draws shapes, lines and pictures into a pixmap through Qt. Each drawing call builds a temporary
 * painter from the canvas's current pen and brush, so a change to either takes effect from the
 * next call. The painter ends with its statement, which leaves the pixmap free for the next one.
 * The bitmap owns the pixmap, and its canvas only points to it.
 */
#include "Graphics.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {

QColor QtColor(TColor color) {
    return QColor(color.r, color.g, color.b);
}

// A painter on the picture with the canvas's pen and brush, edges smoothed.
class Painter : public QPainter {
public:
    Painter(QPixmap* pixmap, const TPen& pen, const TBrush& brush) : QPainter(pixmap) {
        setRenderHint(QPainter::Antialiasing);
        if (pen.Style == psClear) {
            setPen(Qt::NoPen);
        } else {
            setPen(QPen(QtColor(pen.Color), pen.Width));
        }
        if (brush.Style == bsClear) {
            setBrush(Qt::NoBrush);
        } else {
            setBrush(QtColor(brush.Color));
        }
    }
};

QRectF Corners(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

void TCanvas::Rectangle(double left, double top, double right, double bottom) {
    Painter(pixmap_, Pen, Brush).drawRect(Corners(left, top, right, bottom));
}

void TCanvas::RoundRect(double left, double top, double right, double bottom, double cornerWidth,
                        double cornerHeight) {
    // Qt takes radii where the caller gives the ellipse's full size: a cornerWidth of 10 becomes
    // 5.
    Painter(pixmap_, Pen, Brush)
        .drawRoundedRect(Corners(left, top, right, bottom), cornerWidth / 2, cornerHeight / 2);
}

void TCanvas::Ellipse(double left, double top, double right, double bottom) {
    Painter(pixmap_, Pen, Brush).drawEllipse(Corners(left, top, right, bottom));
}

void TCanvas::Polygon(std::initializer_list<TPointF> points) {
    QPolygonF polygon;
    for (const TPointF& point : points) {
        polygon << QPointF(point.X, point.Y);
    }
    Painter(pixmap_, Pen, Brush).drawPolygon(polygon);
}

void TCanvas::MoveTo(double x, double y) {
    penPos_ = {x, y};
}

void TCanvas::LineTo(double x, double y) {
    Painter(pixmap_, Pen, Brush).drawLine(QPointF(penPos_.X, penPos_.Y), QPointF(x, y));
    // The position moves on even when a clear pen draws nothing, so calls in a row trace a
    // connected path.
    penPos_ = {x, y};
}

void TCanvas::FillRect(double left, double top, double right, double bottom) {
    // The colour is passed directly, so a bsClear brush still fills here.
    Painter(pixmap_, Pen, Brush).fillRect(Corners(left, top, right, bottom), QtColor(Brush.Color));
}

void TCanvas::Draw(double x, double y, const TBitmap& picture) {
    Painter(pixmap_, Pen, Brush).drawPixmap(QPointF(x, y), picture.Handle());
}

TBitmap::TBitmap(int width, int height)
    : pixmap_(std::make_unique<QPixmap>(width, height)), canvas_(pixmap_.get()) {
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap_->fill(Qt::transparent);
}

TBitmap::~TBitmap() = default;

// The pixmap keeps its heap address in a move, so the pointer copied with the canvas still fits
// its new owner.
TBitmap::TBitmap(TBitmap&& other) noexcept = default;

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept = default;

int TBitmap::Width() const {
    return pixmap_->width();
}

int TBitmap::Height() const {
    return pixmap_->height();
}
