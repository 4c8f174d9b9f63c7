// render_icons OUTDIR SIZE...: writes the program icon for the desktop's icon theme as
// OUTDIR/<size>x<size>/apps/quillon.png, one PNG per size. The icon is the loader's window icon.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <cstdio>

#include "ButtonPictures.h"

namespace {

// The window icon is 32 x 32 with the sign 20 high, centred; the other sizes draw the sign anew
// in the same proportions rather than scaling 32 pixels up to 256.
constexpr int kWindowIconSize = 32;
constexpr int kSignHeight = 20;

QImage WindowIcon() {
    return pictures::Window().Handle().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage DrawnAnew(int size) {
    const int height = (size * kSignHeight + kWindowIconSize / 2) / kWindowIconSize;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(0, (size - height) / 2, pictures::Sign(size, height).Handle());
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_icons OUTDIR SIZE...\n");
        return 2;
    }
    // Should the window icon ever be drawn differently, scale it instead of drawing a sign
    // that no longer matches it.
    const QImage windowIcon = WindowIcon();
    const bool sameDrawing = DrawnAnew(kWindowIconSize) == windowIcon;
    if (!sameDrawing) {
        std::fprintf(stderr,
                     "render_icons: the window icon is no longer the sign drawn here; "
                     "scaling it instead\n");
    }

    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "render_icons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QImage icon = sameDrawing ? DrawnAnew(size)
                                        : windowIcon.scaled(size, size, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString path = folder + QStringLiteral("/quillon.png");
        if (!QDir().mkpath(folder) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
