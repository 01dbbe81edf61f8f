#include "preferences/TRTextFieldPadding.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace TRTextFieldPadding {

QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, const QSizeF& padding, qreal textHeight)
{
    const qreal dx = padding.width();
    qreal dy = padding.height() != 0 ? padding.height() : std::floor((frame.height() - textHeight) * 0.5 - 2);
    dy = std::trunc(dy);
    return frame.adjusted(dx, dy, -dx, -dy);
}

QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, const QSizeF& padding, const QFont& font)
{
    // Qt's descent is positive: ascender - descender is ascent + descent.
    const QFontMetricsF metrics(font);
    return adjustedFrameToVerticallyCenterText(frame, padding, metrics.ascent() + metrics.descent());
}

} // namespace TRTextFieldPadding
