#include "widgets/TREditorToggleImageButton.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRControlArt.h"

#include <QPainter>

#include <cmath>

void TREditorToggleImageButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawBackground(painter, rect);
    const QString name
        = state() == Pressed ? QStringLiteral("btnEditor_more") : QStringLiteral("btnEditor_morePressed");
    const QSizeF size = TRControlArt::size(name) / 2;
    if (size.isEmpty())
        return;
    qreal x = std::round((rect.width() - size.width()) / 2);
    if (position() != Alone)
        x -= 1;
    const qreal y = std::round((rect.height() - size.height()) / 2);
    TRControlArt::draw(
        painter, name,
        TRGeometry::flipped(QRectF(x, y, size.width(), size.height()), rect.height()).translated(rect.topLeft()));
}
