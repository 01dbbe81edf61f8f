#include "widgets/TRImageEditorColorButton.h"

#include <QPainter>
#include <QPainterPath>

void TRImageEditorColorButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawBackground(painter, rect);
    if (!m_color.isValid())
        return;
    QPainterPath swatch;
    swatch.addRoundedRect(rect.adjusted(5, 5, -5, -5), 4, 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(swatch, m_color);
    painter.restore();
}
