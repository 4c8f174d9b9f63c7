#include "ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <functional>

namespace pictures {

namespace {

constexpr int kSize = 22;

QIcon Draw(const std::function<void(QPainter&)>& paint, int size = kSize) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return QIcon(pixmap);
}

const QColor kOutline(0x30, 0x30, 0x30);

}  // namespace

QIcon Open() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0xE8, 0xB8, 0x40));
        QPainterPath back;
        back.moveTo(2, 5);
        back.lineTo(8, 5);
        back.lineTo(10, 7);
        back.lineTo(18, 7);
        back.lineTo(18, 18);
        back.lineTo(2, 18);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(0xF8, 0xD8, 0x70));
        p.drawPolygon(QPolygonF({{2, 18}, {5, 10}, {21, 10}, {18, 18}}));
    });
}

QIcon Save() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0x30, 0x60, 0xB0));
        p.drawRoundedRect(QRectF(2.5, 2.5, 17, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 11, 7));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(6.5, 12.5, 9, 7));
        p.fillRect(QRectF(12, 3.5, 2.5, 5), kOutline);
    });
}

QIcon CutText() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1.6));
        p.drawLine(QPointF(6, 2), QPointF(14, 14));
        p.drawLine(QPointF(16, 2), QPointF(8, 14));
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(6.5, 16.5), 3.2, 3.2);
        p.drawEllipse(QPointF(15.5, 16.5), 3.2, 3.2);
    });
}

QIcon LoadText() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRect(QRectF(1.5, 13.5, 19, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0x50, 0x20));
        for (int x = 0; x < 6; ++x) {
            p.drawEllipse(QPointF(4 + 3 * x, 17), 1, 1);
        }
        p.setBrush(QColor(0x20, 0xA0, 0x30));
        p.drawPolygon(QPolygonF({{8, 1}, {14, 1}, {14, 6}, {18, 6}, {11, 12}, {4, 6}, {8, 6}}));
    });
}

QIcon Exit() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0xA0, 0x70, 0x40));
        p.drawRect(QRectF(2.5, 2.5, 10, 17));
        p.setBrush(QColor(0xC0, 0x20, 0x20));
        p.setPen(Qt::NoPen);
        p.drawPolygon(
            QPolygonF({{10, 9}, {15, 9}, {15, 6}, {21, 11}, {15, 16}, {15, 13}, {10, 13}}));
    });
}

QIcon About() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(0x30, 0x70, 0xD0));
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 6.5), 1.7, 1.7);
        p.drawRect(QRectF(9.5, 9, 3, 8.5));
    });
}

QPixmap Sign(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0x18, 0x18, 0x18));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // An "L" lit on a grid of 8 x 5 dots.
    constexpr int kColumns = 8;
    constexpr int kRows = 5;
    const qreal pitch = std::min(qreal(width) / kColumns, qreal(height) / kRows);
    const QPointF origin((width - pitch * kColumns) / 2, (height - pitch * kRows) / 2);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const bool lit =
                column == 1 || (row == 4 && column < 5) || (column == 6 && row > 0 && row < 4);
            p.setBrush(lit ? QColor(0xFF, 0x60, 0x20) : QColor(0x40, 0x20, 0x18));
            p.drawEllipse(origin + QPointF(pitch * (column + 0.5), pitch * (row + 0.5)),
                          pitch * 0.38, pitch * 0.38);
        }
    }
    return pixmap;
}

QIcon Window() {
    return Draw([](QPainter& p) { p.drawPixmap(0, 6, Sign(32, 20)); }, 32);
}

}  // namespace pictures
