/*
 * Fills the whole widget with the palette's window colour, replacing pixels instead of blending.
 */
#include "widgets/TRCustomContentView.h"

#include <QPainter>

void TRCustomContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
