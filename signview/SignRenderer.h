// Paints the 8 x 48 matrix as round LED dots.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include "Marquee.h"

namespace signsim {

struct SignLook {
    int pitch = 16;           // pixels from one dot centre to the next
    double dotDiameter = 11;  // pixels
    int border = 18;          // pixels between the housing's edge and the outer dots' cells
    QColor housing{22, 20, 19};
    QColor panel{8, 6, 6};
    QColor unlit{56, 22, 14};
    QColor lit{255, 112, 24};
};

QSize MatrixImageSize(const SignLook& look = {});
QPoint DotCentre(int row, int column, const SignLook& look = {});
// The matrix as `marquee` lights it after `offset` steps.
QImage RenderMatrix(const Marquee& marquee, int offset, const SignLook& look = {});

}  // namespace signsim
