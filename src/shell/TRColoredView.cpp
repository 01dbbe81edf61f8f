/*
 * Paints the colour over the whole widget first, then the line on its last pixel row, which the
 * fill would otherwise cover.
 */
#include "shell/TRColoredView.h"

#include <QPainter>

TRColoredView::TRColoredView(QWidget* parent)
    : QWidget(parent)
{
}

void TRColoredView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TRColoredView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(191, 191, 191));
}
