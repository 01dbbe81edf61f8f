/*
 * Adds the arrow to a text row that has a submenu. The text row paints first, since its background
 * fill would cover the arrow.
 */
#include "widgets/TRContextMenuSubmenu.h"

#include "foundation/TRDarkTheme.h"
#include "widgets/TRContextMenu.h"

#include <QPainter>
#include <QPainterPath>

void TRContextMenuSubmenu::setSubmenu(TRContextMenu* submenu)
{
    m_submenu = submenu;
    update();
}

void TRContextMenuSubmenu::paintEvent(QPaintEvent* event)
{
    TRContextMenuTextItem::paintEvent(event);
    if (!m_submenu)
        return;
    const qreal w = width(), m = height() / 2.0;
    QPainterPath arrow;
    // In a row 120 by 22 the tip is at (109, 11) and the base at x = 102, from 7.5 to 14.5.
    arrow.moveTo(w - 11, m);
    arrow.lineTo(w - 18, m - 3.5);
    arrow.lineTo(w - 18, m + 3.5);
    arrow.closeSubpath();
    const bool white = selected() || TRDarkTheme::isDarkMode();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(arrow, white ? QColor(Qt::white) : QColor(Qt::black));
}
