#include "widgets/TREditorTextButton.h"

#include "foundation/TRGeometry.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

QFont TREditorTextButton::font() const
{
    QFont result = QWidget::font();
    const qint64 style = tag() / 10;
    result.setBold(style == 0 || style == 24 || style == 7);
    result.setPixelSize(style == 3 ? 16 : style == 7 ? 24 : 12);
    return result;
}

std::optional<QPointF> TREditorTextButton::shadowOffset() const
{
    const qint64 style = tag() / 10;
    if (style == 4 || style == 7)
        return std::nullopt;
    // Style 3 casts its shadow below the text, the others above it.
    return style == 3 ? QPointF(0, 1) : QPointF(0, -1);
}

QSizeF TREditorTextButton::titleSize() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(metrics.horizontalAdvance(title()), metrics.height());
}

void TREditorTextButton::sizeToFit()
{
    const QSizeF text = titleSize();
    const int width = int(std::ceil(text.width() + (height() - text.height()) + 4));
    resize(width, height());
}

void TREditorTextButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawBackground(painter, rect);
    const QSizeF text = titleSize();
    qreal x = std::round((rect.width() - text.width()) / 2);
    if (tag() == 2)
        x -= 1;
    // Measured from the bottom edge; held down, the title sinks by a point.
    const qreal y = std::round((rect.height() - text.height()) / 2 + (state() == Down ? -1 : 0));
    const QRectF place
        = TRGeometry::flipped(QRectF(x, y, text.width() + 1, text.height()), rect.height()).translated(rect.topLeft());
    painter.save();
    painter.setFont(font());
    if (const auto offset = shadowOffset()) {
        painter.setPen(QColor(0, 0, 0, int(0.35 * 255)));
        painter.drawText(place.translated(*offset), Qt::AlignLeft | Qt::AlignVCenter, title());
    }
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, title());
    painter.restore();
}
