#include "capture/TRWindowShadow.h"

#include <QColorSpace>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {
// The blur reaches this far around the window; the shadow lies this much lower than it.
constexpr qreal trShadowBlur = 23;
constexpr qreal trShadowDrop = 9;
} // namespace

QMarginsF TRWindowShadow::margins()
{
    // 14 above and 32 below: 35 to 80.
    return {trShadowBlur, trShadowBlur - trShadowDrop, trShadowBlur, trShadowBlur + trShadowDrop};
}

QImage TRWindowShadow::withShadow(const QImage& window, qreal pixelsPerPoint)
{
    if (window.isNull())
        return window;
    const qreal ppp = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
    const QMarginsF room = margins() * ppp;
    const int left = int(std::lround(room.left()));
    const int top = int(std::lround(room.top()));
    QImage result(window.width() + left + int(std::lround(room.right())),
                  window.height() + top + int(std::lround(room.bottom())), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setColorSpace(window.colorSpace());
    // Qt's own shadow blur, drawn through a scene that holds only the window.
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(window));
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(QColor(0, 0, 0, 140));
    shadow->setOffset(0, trShadowDrop * ppp);
    shadow->setBlurRadius(trShadowBlur * ppp);
    item->setGraphicsEffect(shadow);
    scene.addItem(item);
    {
        QPainter painter(&result);
        scene.render(&painter, QRectF(0, 0, result.width(), result.height()),
                     QRectF(-left, -top, result.width(), result.height()));
        // An opaque window exactly as it was taken, over whatever the effect drew (one with
        // clear corners lets the shadow show through them, as the effect drew it).
        if (!window.hasAlphaChannel()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(left, top, window);
        }
    }
    return result;
}
