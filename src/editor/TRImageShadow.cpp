#include "editor/TRImageShadow.h"

#include <QColorSpace>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

#include <cmath>

QImage TRImageShadow::withShadow(const QImage& image, qreal pixelsPerPoint)
{
    if (image.isNull())
        return image;
    const qreal ppp = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
    const int margin = static_cast<int>(std::lround(5 * ppp));
    QImage result(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setColorSpace(image.colorSpace());

    // Qt's own shadow blur, drawn through a scene that holds only the picture.
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(3 * ppp);
    item->setGraphicsEffect(shadow);
    scene.addItem(item);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, result.width(), result.height()),
                     QRectF(-margin, -margin, result.width(), result.height()));
    }
    // The margins are transparent: a format without alpha would paint them black.
    return result.convertToFormat(image.hasAlphaChannel() ? image.format() : QImage::Format_ARGB32);
}
