/*
 * Replaces the base class's drawing with one centred square picture. The state plays no part in
 * it, so all five cached images look alike.
 */
#include "widgets/TREditorIconButton.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRControlArt.h"

#include <QPainter>

#include <cmath>

void TREditorIconButton::setImage(const QImage& image)
{
    m_image = image;
    updateCache();
}

void TREditorIconButton::drawCache(QPainter& painter, const QRectF& rect)
{
    const qreal side = text() == QLatin1String("1") ? 20 : 25;
    // In a 40-point button, (40 - 25) / 2 = 7.5 rounds to 8; in a joined group the picture starts
    // at 7.
    qreal x = std::round((rect.width() - side) / 2);
    if (position() != Alone)
        x -= 1;
    const qreal y = std::round((rect.height() - side) / 2);
    const QRectF place = TRGeometry::flipped(QRectF(x, y, side, side), rect.height()).translated(rect.topLeft());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_image.isNull())
        painter.drawImage(place, m_image);
    else
        TRControlArt::draw(painter, text(), place);
    painter.restore();
}
