#include "widgets/TRWindowTitleCell.h"

#include <QFontMetricsF>

#include <cmath>

QRectF TRWindowTitleCell::adjustedFrameToVerticallyCenterText(const QRectF& rect, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal inset = std::floor((rect.height() - (metrics.ascent() + metrics.descent())) / 2 - 2);
    return rect.adjusted(0, inset, 0, -inset);
}
