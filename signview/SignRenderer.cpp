/*
 * Paints one frame of the sign into a new image: housing, rounded panel, halos of the lit dots,
 * then the dots themselves. MatrixImageSize and DotCentre derive the geometry from the same border
 * and pitch, so a change to one must be matched in the other. Nothing is kept between frames; the
 * offset alone selects the picture.
 */
#include "SignRenderer.h"

#include <QPainter>
#include <QRadialGradient>

namespace signsim {
namespace {

constexpr double kGlowScale = 1.9;
constexpr int kGlowAlpha = 70;
constexpr double kPanelRadius = 6;

}  // namespace

QSize MatrixImageSize(const SignLook& look) {
    return {2 * look.border + kMatrixColumns * look.pitch,
            2 * look.border + kMatrixRows * look.pitch};
}

QPoint DotCentre(int row, int column, const SignLook& look) {
    // Integer halves: with a pitch of 9 the centre lies 4 pixels into its cell.
    return {look.border + column * look.pitch + look.pitch / 2,
            look.border + row * look.pitch + look.pitch / 2};
}

QImage RenderMatrix(const Marquee& marquee, int offset, const SignLook& look) {
    // A new QImage has uninitialised pixels, so the fill has to come before any painting.
    QImage image(MatrixImageSize(look), QImage::Format_RGB32);
    image.fill(look.housing);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Inset by half the border on each side, which leaves the housing colour visible as a frame.
    const QRectF panel(look.border / 2.0, look.border / 2.0, image.width() - look.border,
                       image.height() - look.border);
    painter.setBrush(look.panel);
    painter.drawRoundedRect(panel, kPanelRadius, kPanelRadius);

    // Halos first, so that no halo covers a neighbouring dot.
    const double radius = look.dotDiameter / 2;
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column) {
            if (marquee.Lit(row, column, offset)) {
                const QPointF centre = DotCentre(row, column, look);
                QRadialGradient glow(centre, radius * kGlowScale);
                QColor inner = look.lit;
                inner.setAlpha(kGlowAlpha);
                QColor outer = look.lit;
                // The same colour at alpha 0, so the halo fades out without shifting towards
                // black.
                outer.setAlpha(0);
                glow.setColorAt(0, inner);
                glow.setColorAt(1, outer);
                painter.setBrush(glow);
                painter.drawEllipse(centre, radius * kGlowScale, radius * kGlowScale);
            }
        }
    }
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column) {
            painter.setBrush(marquee.Lit(row, column, offset) ? look.lit : look.unlit);
            painter.drawEllipse(QPointF(DotCentre(row, column, look)), radius, radius);
        }
    }
    return image;
}

}  // namespace signsim
