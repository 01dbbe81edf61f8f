/*
 * Paints a separator row as a single line in a light or dark colour, chosen anew at every repaint.
 */
#include "widgets/TRContextMenuSeparator.h"

#include "foundation/ColorHelpers.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"

#include <QPainter>

void TRContextMenuSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor line
        = TRColor::colorFromRGBString(TRDarkTheme::isDarkMode() ? QStringLiteral("585654") : QStringLiteral("DEDEDE"));
    // In the row's 11 points, 5 stay free above and below.
    painter.fillRect(TRGeometry::flipped(QRectF(0, 5, width(), 1), height()), line);
}
