#include "support/GuiTrayArtwork.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace tavrilen::test {

QImage trayPictureFromArtwork(bool white, bool lensShut)
{
    constexpr int side = 64;
    QImage art(side, side, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/tavrilen.svg"));
    QPainter artPainter(&art);
    renderer.render(&artPainter);
    artPainter.end();
    QImage shape = art.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = shape.pixel(x, y);
            const bool light = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 200;
            shape.setPixel(x, y, qRgba(0, 0, 0, light ? 0 : qAlpha(pixel)));
        }
    if (lensShut) {
        QPainter lens(&shape);
        lens.setRenderHint(QPainter::Antialiasing);
        lens.setPen(Qt::NoPen);
        lens.setBrush(Qt::black);
        lens.drawEllipse(QPointF(32, 33), 12, 12);
    }
    QImage tinted = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), white ? Qt::white : Qt::black);
    tint.end();
    return tinted;
}

} // namespace tavrilen::test
